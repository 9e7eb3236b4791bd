#pragma once
// Configuration files on disk: the working configuration file that mirrors the keyboard between
// runs, and the ".kvl" files a user exports and imports. Writes go through the platform's atomic
// file writer; loads build the new configuration aside and put it in place only when the whole
// file was read, so a bad file never leaves a half-loaded store.

#include "model/configuration_store.h"
#include "model/keyboard_access.h"

#include <filesystem>
#include <optional>

namespace kovrel::profiles {

class ProfileWindow;

// The data folder's "$Profile0": one file for all three profiles.
std::filesystem::path WorkingConfigurationFile();

// Writes the store (rebuilt header, texts laid out) to `path`. `takeLock` false when the caller
// already holds the store's lock. True when the whole file is on disk.
bool WriteConfigurationFile(const std::filesystem::path& path, ConfigurationStore& store,
                            bool takeLock = true);

// Writes the working store to the working configuration file, but only if that file already
// exists; a skipped write counts as success.
bool SaveWorkingFile(ConfigurationStore& store);
bool SaveWorkingFile(ConfigurationStore& store, const std::filesystem::path& workingFile);

// Why a file could not be read as a configuration.
enum class FileProblem {
    None,
    Missing,       // no such file
    CannotOpen,    // exists but cannot be opened or is not a regular file
    TooSmall,      // below 32832 bytes
    TooLarge,      // 4 GiB or more
    NoMemory,      // out of memory while reading
    BadHeader,     // the header test failed (only when it is asked for)
    Truncated,     // shorter than its header and counts promise
    TooManyMacros, // more than 100 macros, or a macro with more than 2000 actions
    BadText,       // a text offset or string outside the text area
    TextsTooLarge, // the records' texts add up to more than the text area
};

struct ConfigurationFileRead {
    FileProblem problem = FileProblem::None;
    Configuration configuration; // the file's content when `problem` is None

    // As ValidateConfigurationFile answers: 1, 0, -2 (cannot be opened) or -3 (no memory).
    int Validity() const;
    // The problems that PROFILE_FORMAT_ERROR reports: a file of the right size whose header or
    // content is wrong.
    bool IsFormatError() const;
};

// Opens the file once, reads it once (never more than the file holds and its header promises)
// and parses it once. `testHeader`: apply the import's header test (marks, sizes, checksum).
// Shows no message.
ConfigurationFileRead ReadConfigurationFile(const std::filesystem::path& path, bool testHeader);

// Loads a file into the store in place of its content: 1, or 0 when the file is missing, cannot
// be read, runs out of memory or promises more than it holds (the store then stays as it was).
int LoadConfigurationFile(const std::filesystem::path& path, ConfigurationStore& store);

// 1 valid; 0 missing, too small (below 32832 bytes) or too large (4 GiB or more), or failing the
// header test or the read of its content (then the message PROFILE_FORMAT_ERROR with the path is
// shown); -2 cannot be opened; -3 out of memory. The file may be longer than its header says.
int ValidateConfigurationFile(const std::filesystem::path& path);

// Reads the keyboard's three key blocks and its macro image into a new configuration (decoded
// against the keyboard's DefaultLayout; macro ids are positions + 1). With `local`, the parts of
// it that live only on this computer are kept (profiles/local_parts.h). False when the current
// profile is not known, any read fails or the macro image is refused; `out` is then unchanged.
bool ReadKeyboardConfiguration(KeyboardAccess keyboard, Configuration& out,
                               const Configuration* local = nullptr);

// The working configuration file's content, to keep its local parts when the configuration is
// read from the keyboard again; nothing when the file is missing or cannot be read.
std::optional<Configuration> ReadWorkingFileForLocalParts(const std::filesystem::path& workingFile);

enum class ExportResult {
    Done,
    ReadFailed,  // the current profile is not known, a read failed or the macro image is refused
    WriteFailed, // the file could not be written
};

// Reads the keyboard's three key blocks and its macro image and writes them as a configuration
// file (decoded against the keyboard's DefaultLayout), keeping the local parts of `local` when
// given. `written`, when given, receives the configuration as written. Runs outside the store
// locks.
ExportResult ExportKeyboard(const std::filesystem::path& path, KeyboardAccess keyboard,
                            const Configuration* local = nullptr, Configuration* written = nullptr);
// The same, true when Done.
bool ExportKeyboardToFile(const std::filesystem::path& path, KeyboardAccess keyboard);

struct ImportResult {
    bool loaded = false; // the file passed validation and is now the working store
    int applied = 0;     // result of applying all three profiles
    FileProblem problem = FileProblem::None; // why it was not loaded
    bool writerBusy = false; // not tried: the configuration writer's lock could not be had
};

// The import command after its file dialog, holding the configuration writer's lock throughout
// (when it cannot be had: its message, nothing done): the file is read and validated once (else
// the format message where it applies and MAIN_PROMPT_INPORT), then under the working store's
// lock it becomes the working store, the working file is saved, all profiles are applied and the
// key buttons refreshed. Then Apply is disabled; when the download failed, the window instead
// keeps all three profiles pending and shows IMPORT_NOT_DOWNLOADED. `window` may be null (no
// window, as in kovrelctl, which words its own message).
ImportResult ImportConfigurationFile(const std::filesystem::path& path, KeyboardAccess keyboard,
                                     ProfileWindow* window = nullptr);

} // namespace kovrel::profiles
