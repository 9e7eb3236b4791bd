// kovrelctl export FILE / import FILE: the keyboard's whole configuration to and from a
// configuration file.

#include "app_reload.h"
#include "command_groups.h"
#include "config_session.h"
#include "config_writer_lock.h"
#include "file_problems.h"

#include "profiles/config_file.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kovrel::kovrelctl {
namespace {

// Runs export and import, which move the keyboard's whole configuration to and from a
// configuration file. Export opens the session without the writer lock and turns ExportKeyboard's
// three results into exit statuses. Import first checks that the file exists, then opens the
// keyboard and takes the writer lock itself, because it does not go through OpenAndRead. It then
// calls ImportConfigurationFile and tells three outcomes apart: the file was not loaded, it was
// loaded but not written to the keyboard, or it was written, possibly with a note.
struct TransferOptions {
    std::string file;
};

int RunExport(const TransferOptions& options) {
    ConfigSession session;
    // Export takes no writer lock; it only reads the keyboard.
    if (const int rc = session.Open(); rc != kExitOk) {
        return rc;
    }
    switch (profiles::ExportKeyboard(options.file, session.Access())) {
    case profiles::ExportResult::Done:
        return kExitOk;
    case profiles::ExportResult::ReadFailed:
        return Fail(kExitFailed, "cannot export: reading the keyboard's configuration failed; "
                                 "nothing was written; reconnect the keyboard and try again");
    // WriteFailed leaves the switch to the final return, which also covers any other result value.
    case profiles::ExportResult::WriteFailed:
        break;
    }
    return Fail(kExitFailed, "cannot export: the keyboard was read, but writing " + options.file +
                                 " failed; check the folder, its permissions and the free space");
}

int RunImport(const TransferOptions& options) {
    std::error_code error;
    // The error_code overload does not throw. A missing path, an unreadable path and a directory
    // all fail this check before the keyboard is opened.
    if (!std::filesystem::is_regular_file(options.file, error)) {
        return Fail(kExitFailed, "cannot find the file " + options.file + "; check the path");
    }
    ConfigSession session;
    if (const int rc = session.Open(); rc != kExitOk) {
        return rc;
    }
    // Held until the session ends, before the running Kovrel is asked to reload.
    platform::WriterLock writer;
    if (const int rc = TakeWriterLock(writer); rc != kExitOk) {
        return rc;
    }
    const profiles::ImportResult result =
        profiles::ImportConfigurationFile(options.file, session.Access());
    // The model's messages are the window's words; kovrelctl says what happened in its own.
    const std::string said = session.Messages().Take();
    if (!result.loaded) {
        return Fail(kExitFailed, "import failed: " + options.file + ": " +
                                     DescribeFileProblem(result.problem) + "; nothing was changed");
    }
    // As in ApplyAndSave, only the value 1 counts as a successful write.
    if (result.applied != 1) {
        return Fail(kExitFailed, options.file +
                                     " was imported into the working configuration file, but "
                                     "writing it to the keyboard failed, so the keyboard was not "
                                     "updated" +
                                     (said.empty() ? "" : " (" + said + ")") +
                                     "; reconnect the keyboard and run the import again");
    }
    if (!said.empty()) {
        // Fail is used here only to print; its return value is ignored, so the command still exits
        // with kExitOk.
        Fail(kExitOk, said); // a note: the macro names did not fit
    }
    return kExitOk;
}

} // namespace

void AddConfigTransferCommands(CommandLine& cli) {
    auto exportOptions = std::make_shared<TransferOptions>();
    auto* exportCommand = cli.App().add_subcommand(
        "export", "Write the keyboard's configuration (three profiles and the macros) to a "
                  "configuration file (.kvl).");
    exportCommand->add_option("FILE", exportOptions->file, "The file to write")->required();
    cli.OnRun(exportCommand, [exportOptions] { return RunExport(*exportOptions); });

    auto importOptions = std::make_shared<TransferOptions>();
    auto* importCommand = cli.App().add_subcommand(
        "import", "Check a configuration file (.kvl), load it and write all three profiles and "
                  "its macros to the keyboard.");
    importCommand->add_option("FILE", importOptions->file, "The file to import")->required();
    cli.OnRun(importCommand,
              [importOptions] { return NotifiedOnSuccess(RunImport(*importOptions)); });
}

} // namespace kovrel::kovrelctl
