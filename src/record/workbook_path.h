#pragma once
// Where a recording is saved, and the start check for a name already taken.
#include <QString>

// folder + "/" + name + ".xlsx", joined exactly as the boxes hold them.
QString workbookPath(const QString& folder, const QString& name);

// True when a file, folder or link matches `path`, whose last part may hold the wildcards
// * (any run of characters) and ? (any one character); the folder part is taken as it is.
bool pathMatchesExisting(const QString& path);

// Whether `name` matches `pattern` with the wildcards * and ? (case as the file system keeps it).
bool wildcardMatch(QStringView pattern, QStringView name);
