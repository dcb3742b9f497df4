// What the settings file costs: the profile over many lines, the start-up read, the save at the
// close. Every allocation of the program is counted, so the figures show the memory taken per
// byte of the file and the number of allocations.
//   build/bench/settings_file_bench
#include "platform/files/small_file.h"
#include "platform/text/ini_profile.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>

namespace {
std::atomic<std::size_t> allocatedBytes{0};
std::atomic<std::size_t> allocationCount{0};
} // namespace

void* operator new(std::size_t size)
{
    allocatedBytes += size;
    ++allocationCount;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {
// The seven keys as the save writes them (names in ASCII: the cost does not depend on them).
const char* const kKeys[][2] = {{"module", "port"},    {"module", "baud"}, {"program", "send"},
                                {"program", "interval"}, {"program", "unit"}, {"program", "name"},
                                {"program", "folder"}};

const std::string kUsualFile = "[module]\r\nport=COM3\r\nbaud=115200 baud\r\n[program]\r\nsend=A5 45 EA\r\n"
                               "interval=10\r\nunit=520\r\nname=record\r\nfolder=/home/user/data\r\n";

std::string blankLines(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes);
    while (text.size() + 2 <= bytes)
        text += "\r\n";
    return text;
}

// Adds the allocation figures of the iterations run since `bytesBefore` and `countBefore`.
void countAllocations(benchmark::State& state, std::size_t bytesBefore, std::size_t countBefore, std::size_t fileBytes)
{
    const double iterations = double(state.iterations());
    const double perIteration = double(allocatedBytes - bytesBefore) / iterations;
    state.counters["alloc_per_file_byte"] = fileBytes == 0 ? 0 : perIteration / double(fileBytes);
    state.counters["allocations"] = double(allocationCount - countBefore) / iterations;
}

// A whole profile of blank lines taken in, counted, and given the seven keys, as a save does.
void BM_ProfileOfBlankLines(benchmark::State& state)
{
    const std::string file = blankLines(std::size_t(state.range(0)));
    const std::size_t bytesBefore = allocatedBytes;
    const std::size_t countBefore = allocationCount;
    for (auto _ : state) {
        IniProfile profile(file);
        benchmark::DoNotOptimize(profile.sectionCount());
        for (const auto& key : kKeys)
            profile.setValue(key[0], key[1], "value");
        benchmark::DoNotOptimize(profile.value("program", "folder"));
    }
    countAllocations(state, bytesBefore, countBefore, file.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_ProfileOfBlankLines)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

class FileOnDisk {
public:
    explicit FileOnDisk(const std::string& bytes)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-settings-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = pattern;
        std::ofstream(path(), std::ios::binary) << bytes;
    }
    ~FileOnDisk() { std::filesystem::remove_all(folder_); }
    std::filesystem::path path() const { return folder_ / "Velmora.ini"; }

private:
    std::filesystem::path folder_;
};

// The start-up read: a usual file, one at the bound and one of 10 MB (not read at all).
void BM_StartUpRead(benchmark::State& state)
{
    const std::string bytes = state.range(0) == 0 ? kUsualFile : blankLines(std::size_t(state.range(0)));
    const FileOnDisk file(bytes);
    const std::size_t bytesBefore = allocatedBytes;
    const std::size_t countBefore = allocationCount;
    for (auto _ : state) {
        const SmallFile small(file.path());
        if (small.contents())
            benchmark::DoNotOptimize(IniProfile(*small.contents()).sectionCount());
    }
    countAllocations(state, bytesBefore, countBefore, bytes.size());
}
BENCHMARK(BM_StartUpRead)->Arg(0)->Arg(SmallFile::kMaxBytes)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

// The save at the close on a usual file: read, seven keys, a flushed replacement.
void BM_CloseSave(benchmark::State& state)
{
    const FileOnDisk file(kUsualFile);
    for (auto _ : state) {
        const SmallFile small(file.path());
        IniProfile profile(small.contents().value_or(std::string()));
        for (const auto& key : kKeys)
            profile.setValue(key[0], key[1], "value");
        if (!small.replace(profile.bytes()))
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_CloseSave)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
