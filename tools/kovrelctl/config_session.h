#pragma once
// The way of the configuration commands to the keyboard: the keyboard session, then the arrival
// reads (so the macro memory size and the keyboard's layout are known), and messages of the
// model printed as error lines instead of message boxes. Reading the keyboard's configuration
// puts it into the working store; applying writes all three profiles and then the working
// configuration file, which keeps mirroring the keyboard.

#include "keyboard_session.h"

#include "model/configuration_store.h"
#include "model/keyboard_access.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "platform/writer_lock.h"

#include <string>
#include <vector>

namespace kovrel::kovrelctl {

// What show and set --help say about the parts of a configuration the keyboard cannot hold.
inline constexpr const char* kLocalOnlyNote =
    "Marks, G-key assignments, and launch-program and text-block assignments with their texts "
    "live only on this computer, in the working configuration file ($Profile0 in the folder Tavik "
    "of the documents folder): the keyboard does not hold them, and reading it again keeps them.";

// Collects the model's messages as one-line texts (questions get their default), so a command
// prints them as its error line or, after a success, as a note.
class ConsoleMessages final : public platform::MessageBox {
public:
    ConsoleMessages();
    ~ConsoleMessages() override;
    ConsoleMessages(const ConsoleMessages&) = delete;
    ConsoleMessages& operator=(const ConsoleMessages&) = delete;

    platform::MessageAnswer Show(const std::u16string& text, const std::u16string& caption,
                                 platform::MessageButtons buttons,
                                 platform::MessageAnswer defaultAnswer) override;

    // The messages so far, joined by "; ", and forgets them.
    std::string Take();

private:
    platform::MessageBox* previous_ = nullptr;
    std::vector<std::string> lines_;
};

class ConfigSession {
public:
    // Opens the keyboard and runs the arrival reads; kExitOk or the exit status (printed).
    int Open();
    KeyboardAccess Access() { return KeyboardAccess::Of(session_.Link()); }
    ConsoleMessages& Messages() { return messages_; }

    // Reads the keyboard's configuration into the working store; kExitOk or the exit status.
    int ReadConfiguration();
    // Open, then ReadConfiguration: what every command that changes the configuration starts
    // with. `forChange`: first take the configuration writer's lock, held until the session ends
    // (so it is released before the running Kovrel is asked to reload).
    int OpenAndRead(bool forChange = true);
    // Applies the working store to all three profiles and saves the working file; kExitOk or
    // the exit status.
    int ApplyAndSave();

private:
    ConsoleMessages messages_;
    KeyboardSession session_;
    platform::WriterLock writer_;
};

} // namespace kovrel::kovrelctl
