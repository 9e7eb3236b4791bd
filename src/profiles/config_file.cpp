/*
 * Reads and writes configuration files and reads the keyboard's configuration. A file read goes
 * through ReadFileImage, which checks the size, reads the header once and then reads what the
 * header promises, and then through ParseConfiguration; only a fully parsed result ever reaches a
 * store. LoadConfigurationFile, ValidateConfigurationFile and ImportConfigurationFile all build on
 * ReadConfigurationFile and differ in whether the header is tested and what they do with the
 * FileProblem. Writes serialize under the store's lock and go through the atomic file writer.
 * ImportConfigurationFile takes the writer lock before the working store's lock and holds it to
 * the end.
 */
#include "profiles/config_file.h"

#include "device/commands.h"
#include "model/apply_configuration.h"
#include "model/byte_order.h"
#include "model/macro_image.h"
#include "model/profile_block.h"
#include "model/user_messages.h"
#include "platform/atomic_file.h"
#include "platform/file_system_calls.h"
#include "platform/text.h"
#include "profiles/config_file_format.h"
#include "profiles/config_writer.h"
#include "profiles/local_parts.h"
#include "profiles/profile_window.h"
#include "profiles/settings.h"
#include "skin/core/language_table.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace kovrel::profiles {
namespace {

// 2^32 bytes (4294967296): a file of this size or more is refused as TooLarge before its header is
// read.
constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

// An open file descriptor, closed through the file-system seam.
class OpenFile {
public:
    // Owns fd. A negative value, from a failed Open, is kept but never closed. Copies are deleted,
    // so each descriptor is closed once.
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) {
            platform::CurrentFileSystemCalls().Close(fd_);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// Reads exactly out.size() bytes from the descriptor's current position.
bool ReadExactly(int fd, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    // Loops because a read may return fewer bytes than asked. An interrupted read (EINTR) is
    // retried, while end of file (0) or any other error fails and leaves `out` partly filled.
    while (done < out.size()) {
        const ssize_t got =
            platform::CurrentFileSystemCalls().Read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// Maps the parser's results one to one; a value outside the enum falls through to BadText.
FileProblem ProblemOf(ParseResult result) {
    switch (result) {
    case ParseResult::Ok:
        return FileProblem::None;
    case ParseResult::Truncated:
        return FileProblem::Truncated;
    case ParseResult::TooManyMacros:
        return FileProblem::TooManyMacros;
    case ParseResult::BadText:
        return FileProblem::BadText;
    case ParseResult::TextsTooLarge:
        return FileProblem::TextsTooLarge;
    }
    return FileProblem::BadText;
}

// The file's bytes as far as its header promises them: one open, one header read, one read of
// the rest.
FileProblem ReadFileImage(const std::filesystem::path& path, bool testHeader,
                          std::vector<std::uint8_t>& out) {
    // Opened through the file-system seam, so errno just after it tells why it failed; O_CLOEXEC
    // keeps the descriptor out of programs this process executes.
    const OpenFile file(
        platform::CurrentFileSystemCalls().Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0));
    if (file.Fd() < 0) {
        // ENOENT or ENOTDIR mean the path names nothing (Missing); every other failure, such as a
        // permission error, is CannotOpen.
        return errno == ENOENT || errno == ENOTDIR ? FileProblem::Missing : FileProblem::CannotOpen;
    }
    struct stat info {};
    // fstat on the open descriptor judges the very file that is read; a directory, pipe or device
    // is CannotOpen.
    if (::fstat(file.Fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return FileProblem::CannotOpen;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size >= kFourGiB) {
        return FileProblem::TooLarge;
    }
    // Checked before reading: a file smaller than the header and key records (32832 bytes) cannot
    // hold even the fixed part, so 32831 bytes gives TooSmall.
    if (size < kRecordsImageSize) {
        return FileProblem::TooSmall;
    }
    ConfigurationHeader header{};
    if (!ReadExactly(file.Fd(), header)) {
        return FileProblem::CannotOpen;
    }
    if (testHeader && !HeaderPassesTest(header)) {
        return FileProblem::BadHeader;
    }
    const HeaderFields fields = ReadHeaderFields(header);
    // The macro count is capped at kMaxMacros here, so a header claiming more cannot inflate the
    // read; ParseConfiguration later sees the real count in the copied header and answers
    // TooManyMacros.
    const std::uint64_t promised = ConfigurationTotalSize(
        std::min<std::uint64_t>(fields.macroCount, kMaxMacros), fields.textSize);
    // The header may promise less than the file holds, never more.
    if (promised > size) {
        return FileProblem::Truncated;
    }
    try {
        // Only the promised bytes are allocated and read, so bytes past the text area are ignored;
        // allocation failure is reported as NoMemory rather than thrown.
        out.resize(static_cast<std::size_t>(promised));
    } catch (const std::bad_alloc&) {
        return FileProblem::NoMemory;
    }
    // The header already read is copied in front, and the read continues from the descriptor's
    // position just after it, so the file is read once.
    std::copy(header.begin(), header.end(), out.begin());
    if (!ReadExactly(file.Fd(), std::span<std::uint8_t>(out).subspan(kHeaderSize))) {
        return FileProblem::Truncated; // the file shrank while it was read
    }
    return FileProblem::None;
}

void ShowFormatError(const std::filesystem::path& path) {
    ShowMessageText(
        FormatWithText(LanguageText("PROFILE_FORMAT_ERROR"), platform::FromUtf8(path.string())));
}

} // namespace

// Rebuilt from CurrentSettingsPaths() on each call, so it follows whatever data folder those
// settings name at the time.
std::filesystem::path WorkingConfigurationFile() {
    return CurrentSettingsPaths().dataFolder / "$Profile0";
}

bool WriteConfigurationFile(const std::filesystem::path& path, ConfigurationStore& store,
                            bool takeLock) {
    // Taken only when takeLock is true. Serialization below rewrites the store's header and text
    // records' values, so the store must stay locked, by this call or its caller, for the whole
    // write.
    ConfigurationStore::Lock lock;
    if (takeLock) {
        lock = store.Acquire();
    }
    std::vector<std::uint8_t> bytes;
    try {
        // Allocation failure returns false before the file is touched, so the previous file on
        // disk stays as it was.
        bytes = SerializeConfiguration(store.Data());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return platform::WriteFileAtomically(path, bytes);
}

bool SaveWorkingFile(ConfigurationStore& store, const std::filesystem::path& workingFile) {
    std::error_code error;
    // A missing working file is not created. A failed existence check (error set, false returned)
    // is handled the same way: nothing is written and true is returned.
    if (!std::filesystem::exists(workingFile, error)) {
        return true;
    }
    return WriteConfigurationFile(workingFile, store);
}

bool SaveWorkingFile(ConfigurationStore& store) {
    return SaveWorkingFile(store, WorkingConfigurationFile());
}

// Maps problems to ValidateConfigurationFile's answers: None gives 1, CannotOpen -2, NoMemory -3;
// Missing, TooSmall, TooLarge and every format error give 0.
int ConfigurationFileRead::Validity() const {
    switch (problem) {
    case FileProblem::None:
        return 1;
    case FileProblem::CannotOpen:
        return -2;
    case FileProblem::NoMemory:
        return -3;
    default:
        return 0;
    }
}

// Missing, CannotOpen, TooSmall, TooLarge and NoMemory are left out: they say nothing about the
// file's content.
bool ConfigurationFileRead::IsFormatError() const {
    switch (problem) {
    case FileProblem::BadHeader:
    case FileProblem::Truncated:
    case FileProblem::TooManyMacros:
    case FileProblem::BadText:
    case FileProblem::TextsTooLarge:
        return true;
    default:
        return false;
    }
}

ConfigurationFileRead ReadConfigurationFile(const std::filesystem::path& path, bool testHeader) {
    ConfigurationFileRead read;
    std::vector<std::uint8_t> bytes;
    // Stops at the first read problem, so the parser only sees bytes whose length matches the
    // header's promise.
    read.problem = ReadFileImage(path, testHeader, bytes);
    if (read.problem != FileProblem::None) {
        return read;
    }
    try {
        // ParseConfiguration fills read.configuration only on Ok; after any parse problem it stays
        // default-constructed.
        read.problem = ProblemOf(ParseConfiguration(bytes, read.configuration));
    } catch (const std::bad_alloc&) {
        read.problem = FileProblem::NoMemory;
    }
    return read;
}

int LoadConfigurationFile(const std::filesystem::path& path, ConfigurationStore& store) {
    // Unlike validation and import, the header is not tested here; any problem leaves the store
    // untouched and returns 0.
    ConfigurationFileRead read = ReadConfigurationFile(path, false);
    if (read.problem != FileProblem::None) {
        return 0;
    }
    store.Replace(std::move(read.configuration));
    return 1;
}

int ValidateConfigurationFile(const std::filesystem::path& path) {
    const ConfigurationFileRead read = ReadConfigurationFile(path, true);
    if (read.IsFormatError()) {
        // The message is shown only for format errors; a missing, unopenable, too small or too
        // large file returns its code silently.
        ShowFormatError(path);
    }
    return read.Validity();
}

std::optional<Configuration>
ReadWorkingFileForLocalParts(const std::filesystem::path& workingFile) {
    ConfigurationFileRead read = ReadConfigurationFile(workingFile, false);
    if (read.problem != FileProblem::None) {
        return std::nullopt;
    }
    return std::move(read.configuration);
}

bool ReadKeyboardConfiguration(KeyboardAccess keyboard, Configuration& out,
                               const Configuration* local) {
    // Only profiles 0 to 3 are accepted; a negative value (profile not known) or anything higher
    // refuses the whole read.
    const int current = keyboard.currentProfile.Get();
    if (current < 0 || current > 3) {
        return false;
    }
    KeyboardBlocks blocks{};
    // All blocks are read before anything is decoded, so a failed read of any profile leaves `out`
    // untouched.
    for (int p = 0; p < device::kProfileCount; ++p) {
        if (device::ReadProfileBlock(keyboard.protocol, p, blocks[p]) != device::result::kSuccess) {
            return false;
        }
    }
    // The first read asks only for the image header's size. When it starts with kMacroImageMark,
    // the 16-bit value at byte 2 gives the full size and the image is read again at that size;
    // without the mark the configuration gets no macros.
    std::vector<std::uint8_t> image(kMacroImageHeaderSize);
    if (device::ReadMacroImage(keyboard.protocol, image) != device::result::kSuccess) {
        return false;
    }
    std::vector<MacroRecord> macros;
    if (bytes::GetU16(image, 0) == kMacroImageMark) {
        image.assign(bytes::GetU16(image, 2), 0);
        if (device::ReadMacroImage(keyboard.protocol, image) != device::result::kSuccess) {
            return false;
        }
        // An image that does not hold what it promises is refused rather than guessed at.
        if (DecodeMacroImage(image, macros) < 0) {
            return false;
        }
    }
    Configuration configuration;
    configuration.macros = std::move(macros);
    // Every profile block is decoded against the keyboard's default layout, which maps its slots
    // to keys.
    const ProfileBlock layout = keyboard.keyboard.DefaultLayout();
    for (int p = 0; p < device::kProfileCount; ++p) {
        DecodeProfileBlock(blocks[p], layout, configuration.Area(p));
    }
    if (local != nullptr) {
        // Local parts are laid over the decoded configuration before the header is rebuilt,
        // because they can add texts and so change the text total written into it.
        KeepLocalParts(*local, blocks, layout, configuration);
    }
    RewriteHeader(configuration.header, static_cast<std::uint16_t>(configuration.macros.size()),
                  static_cast<std::uint32_t>(configuration.textTotal));
    // Assigned only here, at the end, so every earlier return leaves `out` as it was.
    out = std::move(configuration);
    return true;
}

ExportResult ExportKeyboard(const std::filesystem::path& path, KeyboardAccess keyboard,
                            const Configuration* local, Configuration* written) {
    // Any allocation failure, in the keyboard read or in serialization, is reported as ReadFailed.
    try {
        Configuration configuration;
        if (!ReadKeyboardConfiguration(keyboard, configuration, local)) {
            return ExportResult::ReadFailed;
        }
        // Serialization sets text offsets in the local copy; `written` receives that copy, offsets
        // included, only after the file was written.
        if (!platform::WriteFileAtomically(path, SerializeConfiguration(configuration))) {
            return ExportResult::WriteFailed;
        }
        if (written != nullptr) {
            *written = std::move(configuration);
        }
        return ExportResult::Done;
    } catch (const std::bad_alloc&) {
        return ExportResult::ReadFailed;
    }
}

bool ExportKeyboardToFile(const std::filesystem::path& path, KeyboardAccess keyboard) {
    return ExportKeyboard(path, keyboard) == ExportResult::Done;
}

ImportResult ImportConfigurationFile(const std::filesystem::path& path, KeyboardAccess keyboard,
                                     ProfileWindow* window) {
    ImportResult result;
    // Held until return and taken before the working store's lock, as the writer lock's order
    // requires. When it is not taken, LockConfigurationForChange has already shown its message.
    const platform::WriterLock writer = LockConfigurationForChange();
    if (!writer) {
        result.writerBusy = true;
        return result;
    }
    // The header test is applied and the file is read and parsed once; on any problem the store,
    // the working file and the keyboard are left untouched.
    ConfigurationFileRead read = ReadConfigurationFile(path, true);
    if (read.problem != FileProblem::None) {
        if (read.IsFormatError()) {
            ShowFormatError(path);
        }
        ShowLanguageMessage("MAIN_PROMPT_INPORT");
        result.problem = read.problem;
        return result;
    }
    ConfigurationStore& working = WorkingStore();
    {
        // Replacing the store, saving the working file, applying and refreshing all happen under
        // one store lock, so a thread taking that lock never sees the new store half done.
        const auto lock = working.Acquire();
        working.Replace(std::move(read.configuration));
        result.loaded = true;
        SaveWorkingFile(working);
        // Stored as ApplyConfiguration returns it; 1 is what the window handling below treats as a
        // successful download.
        result.applied = ApplyConfiguration(keyboard, true);
        if (window != nullptr) {
            window->RefreshKeyButtons();
        }
    }
    if (window == nullptr) {
        return result;
    }
    if (result.applied == 1) {
        window->DisableApply();
    } else {
        // The import is kept (store and working file); the keyboard still holds what it had.
        ShowLanguageMessage("IMPORT_NOT_DOWNLOADED");
        window->KeepAllProfilesPending();
    }
    return result;
}

} // namespace kovrel::profiles
