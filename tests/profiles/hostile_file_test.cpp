// Configuration files made to cost a reader time and memory: every key record pointing at one
// long string. They are refused as a format error after reading no more than their own text area,
// and an import of one leaves the working file, the store and the keyboard as they were. This
// executable counts the heap (it replaces operator new), so the bound is checked as bytes.

#include "config_test_support.h"
#include "model/byte_order.h"
#include "model/user_messages.h"
#include "platform/file_system_calls.h"
#include "platform/text.h"
#include "profiles/config_file.h"
#include "profiles/config_file_format.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// Bytes the program holds on the heap now, and the most it held since the last reset.
std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};

void CountAllocation(void* block) {
    const std::size_t now = gLive.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    std::size_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

} // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    CountAllocation(block);
    return block;
}

void operator delete(void* block) noexcept {
    if (block != nullptr) {
        gLive.fetch_sub(malloc_usable_size(block));
        std::free(block);
    }
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace kovrel::profiles {
namespace {

using kovrel::testing::MessageTexts;
using kovrel::testing::ReadFileBytes;
using kovrel::testing::RecordingWindow;
using kovrel::testing::WriteFileBytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Heap growth over a piece of work: the peak above what was held when it started.
class HeapWatch {
public:
    HeapWatch() : start_(gLive.load()) { gPeak.store(start_); }
    std::size_t Growth() const { return gPeak.load() - start_; }

private:
    std::size_t start_;
};

void FixChecksum(std::vector<std::uint8_t>& file) {
    file[31] = HeaderChecksum(std::span<const std::uint8_t, kHeaderSize>(file.data(), kHeaderSize));
}

// A valid file with `macros` empty macros and one text of `length` characters, whose records
// `first` to `last` (inclusive) all become launch-program and text-block records pointing at
// that one string.
std::vector<std::uint8_t> SharedTextFile(std::size_t length, int first, int last, int macros = 3) {
    Configuration c = EmptyConfiguration();
    for (int m = 0; m < macros; ++m) {
        c.macros.push_back(kovrel::testing::MakeMacro(u"m", static_cast<std::uint16_t>(m + 1), {}));
    }
    c.records[first].Set(AssignmentKind::LaunchProgram);
    c.SetText(first, std::u16string(length, u'x'));
    std::vector<std::uint8_t> file = SerializeConfiguration(c);
    for (int r = first; r <= last; ++r) {
        const std::size_t at = kHeaderSize + static_cast<std::size_t>(r) * kKeyRecordSize;
        bytes::PutU16(file, at, r % 2 == 0 ? 3 : 6);
        bytes::PutU32(file, at + 4, 0);
    }
    FixChecksum(file);
    return file;
}

// The file the review found: 182 KB, all 2048 records sharing one 50,000-character string.
std::vector<std::uint8_t> HostileFile() {
    return SharedTextFile(50000, 0, kRecordCount - 1);
}

TEST(HostileFileFormat, TheTextsAFileYieldsAreBoundedByItsTextArea) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        ParseResult expected;
    };
    // A text of 4 characters takes 10 bytes: two records may share it in a 20-byte area only.
    std::vector<std::uint8_t> twoInTwenty = SharedTextFile(4, 0, 1, 0);
    twoInTwenty.insert(twoInTwenty.end(), 10, 0);
    bytes::PutU32(twoInTwenty, 16, 20);
    bytes::PutU32(twoInTwenty, 8, bytes::GetU32(twoInTwenty, 8) + 10);
    FixChecksum(twoInTwenty);
    std::vector<std::uint8_t> twoInEighteen = twoInTwenty;
    twoInEighteen.erase(twoInEighteen.end() - 2, twoInEighteen.end());
    bytes::PutU32(twoInEighteen, 16, 18);
    bytes::PutU32(twoInEighteen, 8, bytes::GetU32(twoInEighteen, 8) - 2);
    FixChecksum(twoInEighteen);
    const Case cases[] = {
        {"one record, one text", SharedTextFile(4, 0, 0, 0), ParseResult::Ok},
        {"two records share a text that fits twice", twoInTwenty, ParseResult::Ok},
        {"two records share a text that fits once and a half", twoInEighteen,
         ParseResult::TextsTooLarge},
        {"three records share one text", SharedTextFile(4, 0, 2, 0), ParseResult::TextsTooLarge},
        {"2048 records share a 50,000-character text", HostileFile(), ParseResult::TextsTooLarge},
    };
    for (const Case& c : cases) {
        Configuration parsed;
        EXPECT_EQ(ParseConfiguration(c.file, parsed), c.expected) << c.what;
        if (c.expected == ParseResult::Ok) {
            EXPECT_LE(parsed.textTotal, bytes::GetU32(c.file, 16)) << c.what;
        }
    }
}

class HostileFileTest : public kovrel::testing::ConfigurationTest {};

TEST_F(HostileFileTest, ImportRefusesItCheaplyAndTouchesNothing) {
    const std::vector<std::uint8_t> file = HostileFile();
    ASSERT_EQ(file.size(), 182370u);
    WriteFileBytes(File("hostile.kvl"), file);
    const std::vector<std::uint8_t> workingBefore = {1, 2, 3};
    WriteFileBytes(WorkingConfigurationFile(), workingBefore);
    WorkingStore().Replace(EmptyConfiguration());
    {
        const auto lock = WorkingStore().Acquire();
        WorkingStore().Data().Record(0, 7).Set(AssignmentKind::Disabled);
    }
    RecordingWindow window;

    ImportResult result;
    std::size_t growth = 0;
    {
        const HeapWatch heap;
        result = ImportConfigurationFile(File("hostile.kvl"), access(), &window);
        growth = heap.Growth();
    }
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.problem, FileProblem::TextsTooLarge);
    EXPECT_THAT(MessageTexts(services.messageBox),
                ElementsAre(FormatWithText(LanguageText("PROFILE_FORMAT_ERROR"),
                                           platform::FromUtf8(File("hostile.kvl").string())),
                            LanguageText("MAIN_PROMPT_INPORT")));
    // The file is held once, plus one configuration's records and macros: nothing near the
    // 2048 copies of the string (205 MB) that reading each record's text separately would make.
    const std::size_t textSize = bytes::GetU32(file, 16);
    EXPECT_LT(growth, file.size() + textSize + 512 * 1024) << growth;
    EXPECT_EQ(ReadFileBytes(WorkingConfigurationFile()), workingBefore);
    EXPECT_TRUE(WorkingStore().Data().Record(0, 7).Is(AssignmentKind::Disabled));
    EXPECT_THAT(kovrel::testing::ReceivedReports(), IsEmpty());
    EXPECT_THAT(window.calls, IsEmpty());
}

// Counts the opens of one path and passes every call on to the system.
class CountingCalls final : public platform::FileSystemCalls {
public:
    explicit CountingCalls(std::string watched) : watched_(std::move(watched)) {}
    int Open(const char* path, int flags, mode_t mode) override {
        if (watched_ == path) {
            ++opens;
        }
        return real_.Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        return real_.Write(fd, data, size);
    }
    ssize_t Read(int fd, void* data, std::size_t size) override {
        return real_.Read(fd, data, size);
    }
    int Fsync(int fd) override { return real_.Fsync(fd); }
    int Close(int fd) override { return real_.Close(fd); }
    int Rename(const char* from, const char* to) override { return real_.Rename(from, to); }
    int Unlink(const char* path) override { return real_.Unlink(path); }

    int opens = 0;

private:
    std::string watched_;
    platform::FileSystemCalls& real_ = platform::SystemFileSystemCalls();
};

TEST_F(HostileFileTest, AnImportOpensAndReadsItsFileOnce) {
    Configuration c = EmptyConfiguration();
    c.Record(1, 30).Set(AssignmentKind::Disabled);
    WriteFileBytes(File("in.kvl"), SerializeConfiguration(c));
    CountingCalls calls(File("in.kvl").string());
    const platform::ScopedFileSystemCalls installed(calls);
    const ImportResult result = ImportConfigurationFile(File("in.kvl"), access());
    EXPECT_TRUE(result.loaded);
    EXPECT_EQ(result.applied, 1);
    EXPECT_EQ(calls.opens, 1);
}

} // namespace
} // namespace kovrel::profiles
