// Reading configuration files made to cost time and memory, against a large honest one: the
// 182 KB file whose 2048 records all point at one 50,000-character string (refused after reading
// its text area at most once), and a file whose 2048 records each have a text of their own
// (about 4 MB of text, read once). The counters give each file's size and the process's peak
// resident memory after the runs.

#include "model/byte_order.h"
#include "profiles/config_file.h"
#include "profiles/config_file_format.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace kovrel;

std::filesystem::path WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("kovrel-bench-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Three empty macros, one 50,000-character text, and every record pointing at it.
std::vector<std::uint8_t> SharedTextFile() {
    Configuration c = EmptyConfiguration();
    for (int m = 0; m < 3; ++m) {
        MacroRecord macro;
        macro.macroId = static_cast<std::uint16_t>(m + 1);
        c.macros.push_back(macro);
    }
    c.records[0].Set(AssignmentKind::LaunchProgram);
    c.SetText(0, std::u16string(50000, u'x'));
    std::vector<std::uint8_t> file = profiles::SerializeConfiguration(c);
    for (int r = 0; r < kRecordCount; ++r) {
        const std::size_t at = kHeaderSize + static_cast<std::size_t>(r) * kKeyRecordSize;
        bytes::PutU16(file, at, r % 2 == 0 ? 3 : 6);
        bytes::PutU32(file, at + 4, 0);
    }
    file[31] = HeaderChecksum(std::span<const std::uint8_t, kHeaderSize>(file.data(), kHeaderSize));
    return file;
}

// 2048 records, each with a 1000-character text of its own.
std::vector<std::uint8_t> ManyTextsFile() {
    Configuration c = EmptyConfiguration();
    for (int r = 0; r < kRecordCount; ++r) {
        c.records[r].Set(r % 2 == 0 ? AssignmentKind::LaunchProgram : AssignmentKind::TextBlock);
        c.SetText(r, std::u16string(1000, static_cast<char16_t>(u'a' + r % 26)));
    }
    return profiles::SerializeConfiguration(c);
}

void ReadFile(benchmark::State& state, const std::vector<std::uint8_t>& bytes,
              profiles::FileProblem expected) {
    const auto path = WriteFile(std::to_string(bytes.size()) + ".kvl", bytes);
    for (auto _ : state) {
        const profiles::ConfigurationFileRead read = profiles::ReadConfigurationFile(path, true);
        if (read.problem != expected) {
            state.SkipWithError("unexpected result");
            break;
        }
        benchmark::DoNotOptimize(read.configuration.textTotal);
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::filesystem::remove(path);
}

void BM_RefuseSharedTextFile(benchmark::State& state) {
    ReadFile(state, SharedTextFile(), profiles::FileProblem::TextsTooLarge);
}
BENCHMARK(BM_RefuseSharedTextFile)->Unit(benchmark::kMillisecond);

void BM_ReadManyTextsFile(benchmark::State& state) {
    ReadFile(state, ManyTextsFile(), profiles::FileProblem::None);
}
BENCHMARK(BM_ReadManyTextsFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
