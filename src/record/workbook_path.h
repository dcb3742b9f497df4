#pragma once
// Where a recording is saved, and the start check for a name already taken.
#include "platform/files/wildcard_path.h"

#include <QString>

// folder + "/" + name + ".xlsx", joined exactly as the boxes hold them.
QString workbookPath(const QString& folder, const QString& name);
