#pragma once
// Whether anything on disk matches a path whose last part may hold the wildcards * and ?.
#include <QString>
#include <QStringView>

// True when a file, folder or link matches `path`, whose last part may hold the wildcards
// * (any run of characters) and ? (any one character); the folder part is taken as it is.
bool pathMatchesExisting(const QString& path);

// Whether `name` matches `pattern` with the wildcards * and ? (case as the file system keeps it).
bool wildcardMatch(QStringView pattern, QStringView name);
