// Records into a journal as the recorder does, for the tests that kill a recording.
//   record_rows_helper FOLDER NAME        a row every two milliseconds until killed; tells on its
//                                         standard output the journal's path, then the count of
//                                         rows taken after each row
//   record_rows_helper FOLDER NAME ROWS   ROWS rows at once, then "stopping", then the stop's
//                                         save to FOLDER/NAME.xlsx with charts, then "saved"
//   ... ROWS HOLD                         the same, but when the workbook library is about to
//                                         take the name of its HOLD-th temporary file away, the
//                                         helper says "held" instead and waits, that file still
//                                         there under its name, to be killed
#include "record/recording.h"

#include "sample_values.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

void say(const QString& text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The temporary file of the library's to hold on to (0: none), and how many it has made so far.
int holdAt = 0;
int temporaryFiles = 0;

bool libraryTemporaryFile(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return std::strncmp(slash != nullptr ? slash + 1 : path, "tmp.", 4) == 0;
}

}   // namespace

// Stands in for the C library's unlink(), which the workbook library calls right after making
// each temporary file: a kill at this moment finds the file there, every time.
extern "C" int unlink(const char* path)
{
    if (holdAt > 0 && libraryTemporaryFile(path) && ++temporaryFiles == holdAt) {
        say(QStringLiteral("held"));
        for (;;)
            ::pause();
    }
    return ::unlinkat(AT_FDCWD, path, 0);
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const SaveTarget target{QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), true};
    std::unique_ptr<Recording> recording = Recording::start(target).recording;
    if (!recording)
        return 1;
    if (argc > 3) {
        const long long rows = std::atoll(argv[3]);
        for (int seed = 0; seed < rows; ++seed) {
            if (recording->appendRow(QStringLiteral("t%1").arg(seed), sampleValues(seed)).error != 0)
                return 1;
        }
        holdAt = argc > 4 ? std::atoi(argv[4]) : 0;
        say(QStringLiteral("stopping"));
        const Recording::SaveResult result = recording->save(target);
        say(result.outcome == Recording::Outcome::Saved ? QStringLiteral("saved") : result.message);
        return result.outcome == Recording::Outcome::Saved ? 0 : 1;
    }
    say(recording->keep());
    for (int seed = 0;; ++seed) {
        if (recording->appendRow(QStringLiteral("t%1").arg(seed), sampleValues(seed)).error != 0)
            return 1;
        say(QString::number(recording->rows()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
