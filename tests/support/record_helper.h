#pragma once
// Runs tests/helpers/record_rows_helper (built beside the test) and reads what it says.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>

class RecordHelper {
public:
    // Starts the helper recording for FOLDER/NAME.xlsx; with `rows`, it records that many rows
    // and then stops and saves; with `holdAt` too, it holds still at the workbook library's
    // holdAt-th temporary file (see the helper).
    RecordHelper(const QString& folder, const QString& name, int rows = 0, int holdAt = 0)
    {
        QStringList arguments{folder, name};
        if (rows > 0)
            arguments << QString::number(rows);
        if (holdAt > 0)
            arguments << QString::number(holdAt);
        const std::filesystem::path program =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "record_rows_helper";
        process_.start(QString::fromStdString(program.string()), arguments);
        process_.waitForStarted();
    }
    ~RecordHelper()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    RecordHelper(const RecordHelper&) = delete;
    RecordHelper& operator=(const RecordHelper&) = delete;

    // The next line it says; empty when it says nothing more within ten seconds.
    QString nextLine()
    {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000))
                return QString();
        }
        return QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    // SIGKILL: no destructor, no handler runs.
    void kill()
    {
        process_.kill();
        process_.waitForFinished();
    }
    bool waitForExit() { return process_.waitForFinished(60000); }
    qint64 pid() const { return process_.processId(); }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

private:
    QProcess process_;
};
