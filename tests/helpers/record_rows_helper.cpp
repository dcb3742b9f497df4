// Records into a journal as the recorder does, a row every two milliseconds, and tells on its
// standard output the journal's path, then the count of rows taken after each row, until it is
// killed. The crash test kills it and looks at what is left.
#include "record/recording.h"

#include "sample_values.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main()
{
    std::unique_ptr<Recording> recording = Recording::start().recording;
    if (!recording)
        return 1;
    std::printf("%s\n", recording->keep().toLocal8Bit().constData());
    std::fflush(stdout);
    for (int seed = 0;; ++seed) {
        if (recording->appendRow(QStringLiteral("t%1").arg(seed), sampleValues(seed)).error != 0)
            return 1;
        std::printf("%lld\n", recording->rows());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
