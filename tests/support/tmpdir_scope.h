#pragma once
// TMPDIR as a test sets it, for as long as the object lives; the old value (or its absence)
// comes back after.
#include <QByteArray>
#include <QFile>
#include <QString>

class TmpdirScope {
public:
    TmpdirScope() : old_(qgetenv("TMPDIR")), had_(qEnvironmentVariableIsSet("TMPDIR")) {}
    ~TmpdirScope()
    {
        if (had_)
            qputenv("TMPDIR", old_);
        else
            qunsetenv("TMPDIR");
    }
    TmpdirScope(const TmpdirScope&) = delete;
    TmpdirScope& operator=(const TmpdirScope&) = delete;

    void set(const QString& folder) { qputenv("TMPDIR", QFile::encodeName(folder)); }
    QString folder() const { return QString::fromLocal8Bit(qgetenv("TMPDIR")); }

private:
    const QByteArray old_;
    const bool had_;
};
