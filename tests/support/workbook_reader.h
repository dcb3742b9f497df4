#pragma once
// Reads a saved workbook back through openpyxl (tests/support/read_workbook.py), an
// independent reader, and hands its JSON description to the test.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdlib>

// The workbook as openpyxl sees it; an empty object (and `error` set) when it cannot be read.
inline QJsonObject readWorkbook(const QString& path, QString* error = nullptr)
{
    const char* source = std::getenv("VELMORA_SOURCE_DIR");
    const QString script = QString::fromUtf8(source ? source : ".") + QStringLiteral("/tests/support/read_workbook.py");
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), QStringList{script, path});
    const bool done = reader.waitForFinished(120000);
    const QByteArray out = reader.readAllStandardOutput();
    if (!done || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(out).object();
}
