/*
 * ConsoleMessages installs itself as the process's message box while it exists and puts the
 * previous one back when destroyed. It turns the model's dialogs into one-line texts that a
 * command can print. ConfigSession sequences the work: Open starts the keyboard session and runs
 * the arrival reads, OpenAndRead can then take the writer lock before reading the configuration
 * into the working store, and ApplyAndSave writes the keyboard first and the working file second.
 * The members are destroyed in reverse order of declaration, so the writer lock goes first, then
 * the keyboard session, then the message box.
 */
#include "config_session.h"

#include "command_line.h"
#include "config_writer_lock.h"

#include "device/arrival.h"
#include "model/apply_configuration.h"
#include "platform/text.h"
#include "profiles/config_file.h"

#include <iostream>
#include <optional>

namespace kovrel::kovrelctl {

// The current message box is saved in the initialiser before it is replaced. Instances must
// therefore be destroyed in reverse order of creation, or a stale pointer would be restored.
ConsoleMessages::ConsoleMessages() : previous_(platform::CurrentServices().messageBox) {
    platform::CurrentServices().messageBox = this;
}

ConsoleMessages::~ConsoleMessages() {
    platform::CurrentServices().messageBox = previous_;
}

platform::MessageAnswer ConsoleMessages::Show(const std::u16string& text, const std::u16string&,
                                              platform::MessageButtons buttons,
                                              platform::MessageAnswer defaultAnswer) {
    // Collapses each run of whitespace to one space and drops leading and trailing whitespace. For
    // example, "Error:\r\n  try again\n" becomes "Error: try again".
    std::string line;
    bool blank = false;
    for (char c : platform::ToUtf8(text)) {
        const bool space = c == '\r' || c == '\n' || c == ' ' || c == '\t';
        if (space) {
            blank = !line.empty();
            continue;
        }
        if (blank) {
            line += ' ';
            blank = false;
        }
        line += c;
    }
    lines_.push_back(line);
    // A box with only an Ok button answers Ok, and any question gets the caller's default answer,
    // so no dialog can block a command. The caption is not used.
    return buttons == platform::MessageButtons::Ok ? platform::MessageAnswer::Ok : defaultAnswer;
}

std::string ConsoleMessages::Take() {
    std::string joined;
    for (const std::string& line : lines_) {
        // Lines are joined with "; ", so ["a", "b"] gives "a; b".
        joined += (joined.empty() ? "" : "; ") + line;
    }
    lines_.clear();
    return joined;
}

int ConfigSession::Open() {
    if (const int rc = session_.Open(); rc != kExitOk) {
        return rc;
    }
    const device::ArrivalResult arrival =
        device::ReadArrivalData(session_.Protocol(), session_.Link().keyboard);
    // Layout is checked before info, so when both reads fail, the layout failure is the one
    // reported.
    if (arrival.layout != device::result::kSuccess) {
        return CommandFailed(arrival.layout, "read the keyboard's default layout");
    }
    if (arrival.info != device::result::kSuccess) {
        return CommandFailed(arrival.info, "read the information block");
    }
    return kExitOk;
}

int ConfigSession::OpenAndRead(bool forChange) {
    if (const int rc = Open(); rc != kExitOk) {
        return rc;
    }
    // The lock is taken after Open and before the read, so the configuration is read only once
    // this process holds the writer lock.
    if (forChange) {
        if (const int rc = TakeWriterLock(writer_); rc != kExitOk) {
            return rc;
        }
    }
    return ReadConfiguration();
}

int ConfigSession::ReadConfiguration() {
    // The working file keeps what the keyboard cannot hold (marks, G keys, texts); a change made
    // here must not drop it when the file is saved again.
    const std::optional<Configuration> local =
        profiles::ReadWorkingFileForLocalParts(profiles::WorkingConfigurationFile());
    Configuration configuration;
    // When the working file cannot be read, nullptr is passed in place of the local parts.
    if (!profiles::ReadKeyboardConfiguration(Access(), configuration, local ? &*local : nullptr)) {
        return Fail(kExitFailed, "cannot read the keyboard's configuration; reconnect the "
                                 "keyboard and try again");
    }
    // Replaces the whole store content with what was just read.
    WorkingStore().Replace(std::move(configuration));
    return kExitOk;
}

int ConfigSession::ApplyAndSave() {
    ConfigurationStore& working = WorkingStore();
    const auto lock = working.Acquire();
    // Any result other than 1 counts as failure. Messages the model raised during the apply are
    // preferred over the generic text, because they say what went wrong.
    if (ApplyConfiguration(Access(), true) != 1) {
        const std::string said = messages_.Take();
        if (!said.empty()) {
            return Fail(kExitFailed, said);
        }
        return Fail(kExitFailed, "writing the configuration to the keyboard failed; the keyboard "
                                 "may hold part of it: run the command again");
    }
    // The working file is saved only after the keyboard accepted the configuration.
    profiles::SaveWorkingFile(working);
    // A note that the macro names were left out goes to stderr; the command still succeeded.
    if (const std::string said = messages_.Take(); !said.empty()) {
        std::cerr << "kovrelctl: " << said << "\n";
    }
    return kExitOk;
}

} // namespace kovrel::kovrelctl
