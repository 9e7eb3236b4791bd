#pragma once
// The composite editor with real widgets under the offscreen platform, on the default skin of the
// build's program folder, with a host that stands in for the main window, the recording fakes of
// the interface services, a private home (settings) and a copy of the shipped language file.

#include "dialogs/composite/composite_editor_host.h"
#include "dialogs/composite/kovrel_dlg_composite.h"
#include "model/configuration_store.h"
#include "platform/fakes.h"
#include "platform/temporary_home.h"

#include <QKeyEvent>
#include <QRect>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovrel::dialogs::composite::test {

// The folder of the test executable: the build's program folder with Skins/.
std::filesystem::path ProgramFolder();

class FakeHost : public CompositeEditorHost {
public:
    int ActiveArea() override { return area; }
    int MacroMemorySize() override { return macroMemory; }
    QRect ButtonScreenRect(int) override { return button; }
    void AssignmentSaved() override { ++saved; }
    void OpenHelp() override { ++helpOpened; }

    int area = 0;
    int macroMemory = 4096;
    QRect button{100, 100, 34, 34};
    int saved = 0;
    int helpOpened = 0;
};

// A key event as X11 delivers it: the kernel's key code + 8 as native scan code, a time stamp.
struct Key {
    int evdev = 0;
    int qtKey = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;
};
// Sends a press or release to the widget with the focus (or the editor), through the
// application as the window system would; true when the event was accepted by no one else
// (swallowed by the editor's hooks or handled).
void SendKey(QWidget& editor, QEvent::Type type, const Key& key, std::uint64_t timestamp = 0,
             bool autoRepeat = false);
void PressAndRelease(QWidget& editor, const Key& key, std::uint64_t timestamp = 0);

// Keys of the tests (evdev codes of a PC keyboard).
inline const Key kA{30, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")};
inline const Key kB{48, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")};
inline const Key kRightCtrl{97, Qt::Key_Control, Qt::ControlModifier, {}};
inline const Key kPrintScreen{99, Qt::Key_Print, Qt::NoModifier, {}};
inline const Key kMute{113, Qt::Key_VolumeMute, Qt::NoModifier, {}};
inline const Key kLeftWin{125, Qt::Key_Meta, Qt::MetaModifier, {}};
inline const Key kApp{127, Qt::Key_Menu, Qt::NoModifier, {}};
inline const Key kEnter{28, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
inline const Key kEscape{1, Qt::Key_Escape, Qt::NoModifier, {}};
inline const Key kF1{59, Qt::Key_F1, Qt::NoModifier, {}};

class CompositeEditorTest : public ::testing::Test {
protected:
    CompositeEditorTest();
    ~CompositeEditorTest() override;

    // Opens the editor on (controlId, record), runs `body` while it is open (from its event
    // loop), then cancels it if `body` left it open. Returns what Edit returned.
    int WhileOpen(int controlId, int record, const std::function<void()>& body);
    // The record of the working store's active area.
    KeyRecord Record(int number);
    void SetRecord(int number, const KeyRecord& record);
    void SetMacros(std::vector<MacroRecord> macros);
    // Texts of the message boxes shown, oldest first.
    std::vector<std::u16string> Messages() const;
    // A command as the button sends it.
    void Command(int id) { editor->Template().Dispatch(id); }
    template <class Widget>
    Widget* Control(int id) {
        return editor->Template().ControlAs<Widget>(id);
    }

    platform::TemporaryHome home;
    platform::FakeServices services;
    FakeHost host;
    std::unique_ptr<Kovrel_DlgComposite> editor;

private:
    int sessions_ = 0;
};

constexpr int kControlA = 1058; // the main window's "A" button
constexpr int kRecordA = 0x1E;

} // namespace kovrel::dialogs::composite::test
