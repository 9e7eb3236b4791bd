/*
 * Checks that WriteFileAtomically and the INI writer built on it replace the target whole, keep
 * its permissions and symbolic links, and leave no temporary file in the folder. ScriptedCalls
 * wraps the system calls and, once installed with ScopedFileSystemCalls, fails chosen calls with a
 * queued errno, cuts writes short or counts fsyncs. Each failure case first rewrites the target,
 * runs the write under the script and removes the script. It then checks that the target still
 * holds its old bytes and the folder lists only that file.
 */
#include "platform/atomic_file.h"
#include "platform/file_system_calls.h"
#include "platform/ini.h"
#include "platform/temporary_home.h"
#include "test_files.h"

#include <cerrno>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>

namespace kovrel::platform {
namespace {

namespace fs = std::filesystem;
using testing::FolderNames;
using testing::ReadBytes;
using testing::WriteBytes;

// The real calls, with failures scripted per call kind: each queued errno makes one call fail
// that way; `maxWrite` cuts every write short.
class ScriptedCalls final : public FileSystemCalls {
public:
    // One queue per call kind; each call takes the front entry, and an entry of 0 lets that call
    // through, so {EINTR, 0, EINTR} fails the first and third calls.
    std::deque<int> openErrors, writeErrors, fsyncErrors, closeErrors, renameErrors;
    std::size_t maxWrite = 0; // 0: no limit
    // Every write then reports zero bytes written and sets no errno, which is a write that makes
    // no progress.
    bool writeReturnsZero = false;
    // Counts attempted writes and fsyncs, failed ones included.
    int writes = 0;
    int fsyncs = 0;

    int Open(const char* path, int flags, mode_t mode) override {
        if (Fail(openErrors))
            return -1;
        return SystemFileSystemCalls().Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        ++writes;
        if (Fail(writeErrors))
            return -1;
        if (writeReturnsZero)
            return 0;
        // Passes only the first maxWrite bytes to the real write, so the caller has to loop.
        if (maxWrite && size > maxWrite)
            size = maxWrite;
        return SystemFileSystemCalls().Write(fd, data, size);
    }
    int Fsync(int fd) override {
        ++fsyncs;
        return Fail(fsyncErrors) ? -1 : SystemFileSystemCalls().Fsync(fd);
    }
    int Close(int fd) override {
        const int rc = SystemFileSystemCalls().Close(fd); // the descriptor goes either way
        return Fail(closeErrors) ? -1 : rc;
    }
    int Rename(const char* from, const char* to) override {
        return Fail(renameErrors) ? -1 : SystemFileSystemCalls().Rename(from, to);
    }
    int Unlink(const char* path) override { return SystemFileSystemCalls().Unlink(path); }

private:
    // Sets errno before returning, so the code under test sees the scripted reason.
    static bool Fail(std::deque<int>& errors) {
        if (errors.empty())
            return false;
        errno = errors.front();
        errors.pop_front();
        return errno != 0;
    }
};

class AtomicFile : public ::testing::Test {
protected:
    TemporaryHome home;
    // Inside a temporary home, so each test starts with an empty folder.
    fs::path folder = home.Path() / "data";
    fs::path target = folder / "file.bin";
    void SetUp() override { fs::create_directories(folder); }
};

TEST_F(AtomicFile, WritesAndReplacesWithoutLeavingTemporaryFiles) {
    ASSERT_TRUE(WriteFileAtomically(target, std::string_view("first")));
    EXPECT_EQ(ReadBytes(target), "first");
    // Bytes including a NUL and CR LF, built with an explicit length of 5 so the NUL is kept.
    const std::string binary("\0\x01\xFF\r\n", 5);
    ASSERT_TRUE(WriteFileAtomically(target, binary));
    EXPECT_EQ(ReadBytes(target), binary);
    // An empty view empties the file rather than failing.
    ASSERT_TRUE(WriteFileAtomically(target, std::string_view()));
    EXPECT_EQ(ReadBytes(target), "");
    // Only the target remains, so none of the three writes left its temporary file.
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"file.bin"});
}

TEST_F(AtomicFile, KeepsPermissionsAndWritesThroughSymbolicLinks) {
    WriteBytes(target, "old");
    // Owner read and write only; the replaced file must keep this mode.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path link = folder / "link.bin";
    fs::create_symlink(target, link);
    // Writing through the link replaces the file it points to and leaves the link as a link.
    ASSERT_TRUE(WriteFileAtomically(link, std::string_view("new")));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFile, LeavesAReadOnlyFileAlone) {
    WriteBytes(target, "[LANGUAGE]\nlanguage=1\n");
    // Read-only for owner and group; both writers must report failure and leave the bytes as they
    // were.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(WriteFileAtomically(target, std::string_view("x")));
    EXPECT_FALSE(WriteIniString(u"LANGUAGE", u"language", u"0", target));
    EXPECT_EQ(ReadBytes(target), "[LANGUAGE]\nlanguage=1\n");
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"file.bin"});
}

TEST_F(AtomicFile, FailsWhenTheFolderIsMissingOrTheTargetIsAFolder) {
    EXPECT_FALSE(WriteFileAtomically(folder / "missing" / "file.bin", std::string_view("x")));
    // A missing parent folder is not created.
    EXPECT_FALSE(fs::exists(folder / "missing"));
    fs::create_directory(folder / "sub");
    // A folder standing at the target path is left as it is.
    EXPECT_FALSE(WriteFileAtomically(folder / "sub", std::string_view("x")));
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"sub"});
}

TEST_F(AtomicFile, RetriesInterruptedAndShortWrites) {
    ScriptedCalls calls;
    calls.openErrors = {EINTR};
    // Open, fsync and two writes are interrupted once each; with three-byte writes the content
    // needs more calls than a third of its length, which the count below checks.
    calls.writeErrors = {EINTR, 0, EINTR};
    calls.fsyncErrors = {EINTR};
    calls.maxWrite = 3;
    ScopedFileSystemCalls installed(calls);
    const std::string content = "a longer content cut into many short writes";
    ASSERT_TRUE(WriteFileAtomically(target, content));
    EXPECT_EQ(ReadBytes(target), content);
    EXPECT_GT(calls.writes, static_cast<int>(content.size() / 3));
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"file.bin"});
}

TEST_F(AtomicFile, OnlyASyncedWriteWaitsForTheDisk) {
    // Both replace the file whole; only the synced one fsyncs the file and its folder.
    struct Case {
        Durability durability;
        int fsyncs;
    };
    // Synced expects two fsyncs, one for the file and one for its folder; ProcessCrashSafe expects
    // none.
    for (const Case c : {Case{Durability::Synced, 2}, Case{Durability::ProcessCrashSafe, 0}}) {
        ScriptedCalls calls;
        ScopedFileSystemCalls installed(calls);
        // The content differs per case, so the second write is seen to replace the first.
        const std::string content = "content " + std::to_string(c.fsyncs);
        ASSERT_TRUE(WriteFileAtomically(target, content, c.durability));
        EXPECT_EQ(ReadBytes(target), content);
        EXPECT_EQ(calls.fsyncs, c.fsyncs);
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"file.bin"});
    }
}

TEST_F(AtomicFile, FailureLeavesTargetUnchangedAndNoTemporaryFile) {
    struct Case {
        const char* name;
        void (*script)(ScriptedCalls&);
    };
    // Each case fails a different step between opening the temporary file and renaming it over the
    // target.
    const Case cases[] = {
        {"open fails", [](ScriptedCalls& c) { c.openErrors = {EACCES}; }},
        {"disk full", [](ScriptedCalls& c) { c.writeErrors = {ENOSPC}; }},
        {"disk full after a short write",
         [](ScriptedCalls& c) {
             // The first write is cut to 2 bytes and succeeds; the next write fails with ENOSPC.
             c.maxWrite = 2;
             c.writeErrors = {0, ENOSPC};
         }},
        {"write makes no progress", [](ScriptedCalls& c) { c.writeReturnsZero = true; }},
        {"fsync fails", [](ScriptedCalls& c) { c.fsyncErrors = {EIO}; }},
        {"close reports a delayed error", [](ScriptedCalls& c) { c.closeErrors = {EIO}; }},
        {"rename fails", [](ScriptedCalls& c) { c.renameErrors = {EXDEV}; }},
    };
    for (const Case& c : cases) {
        // Restores the target before each case, in case an earlier one replaced it.
        WriteBytes(target, "original");
        ScriptedCalls calls;
        c.script(calls);
        {
            // The inner scope removes the script before the checks read the file.
            ScopedFileSystemCalls installed(calls);
            EXPECT_FALSE(WriteFileAtomically(target, std::string_view("replacement"))) << c.name;
        }
        EXPECT_EQ(ReadBytes(target), "original") << c.name;
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"file.bin"}) << c.name;
    }
}

TEST_F(AtomicFile, IniWriteFailureKeepsTheFile) {
    WriteBytes(target, "[S]\nk=1\n");
    ScriptedCalls calls;
    // Only the rename fails, so the INI writer's new content is complete but never takes the
    // target's place.
    calls.renameErrors = {ENOSPC};
    {
        ScopedFileSystemCalls installed(calls);
        EXPECT_FALSE(WriteIniString(u"S", u"k", u"2", target));
    }
    EXPECT_EQ(ReadBytes(target), "[S]\nk=1\n");
    // Reading the key back still gives the old value.
    EXPECT_EQ(ReadIniString(u"S", u"k", u"", target), u"1");
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"file.bin"});
}

} // namespace
} // namespace kovrel::platform
