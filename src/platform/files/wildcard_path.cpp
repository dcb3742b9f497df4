/*
 * Checks a path against the disk. A last part without wildcards is looked up with lstat, so a
 * dangling link counts. Otherwise the folder's entries, hidden ones included, are matched one by
 * one.
 */
#include "platform/files/wildcard_path.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

bool wildcardMatch(QStringView pattern, QStringView name)
{
    // Greedy match with one backtrack point for the last star: linear in practice, never recursive.
    qsizetype p = 0, n = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && pattern[p] == name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            // Remembers the star and where its match began. On a later mismatch the star takes one
            // more character. For "a*c" against "abxc", the star grows from "" to "bx".
            star = p++;
            resume = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool pathMatchesExisting(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString last = path.mid(slash + 1);
    if (!last.contains(u'*') && !last.contains(u'?')) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    }
    // A name with no slash is looked up in the current folder, and "/x*" in the root.
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (wildcardMatch(last, entry))
            return true;
    }
    return false;
}
