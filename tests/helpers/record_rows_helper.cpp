// Records into a journal as the recorder does, for the tests that kill a recording.
//   record_rows_helper FOLDER NAME        a row every two milliseconds until killed; tells on its
//                                         standard output the journal's path, then the count of
//                                         rows taken after each row
//   record_rows_helper FOLDER NAME ROWS   ROWS rows at once, then "stopping", then the stop's
//                                         save to FOLDER/NAME.xlsx with charts, then "saved"
#include "record/recording.h"

#include "sample_values.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void say(const QString& text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

}   // namespace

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
