#pragma once
// What the composite editor needs of the main window that owns it.

#include <QRect>

namespace kovrel::dialogs::composite {

class CompositeEditorHost {
public:
    virtual ~CompositeEditorHost() = default;

    // The active profile's area of the working store, and the G-key bank.
    virtual int ActiveArea() = 0;
    // The keyboard's macro memory in bytes (0 before a keyboard told it).
    virtual int MacroMemorySize() = 0;
    // The screen rectangle of the main window's button `controlId` (empty when it has none).
    virtual QRect ButtonScreenRect(int controlId) = 0;
    // A key's assignment was saved: the key buttons show their assigned look and tool tips again
    // and the main window has changes to apply.
    virtual void AssignmentSaved() = 0;
    // F1: the help page.
    virtual void OpenHelp() = 0;
};

} // namespace kovrel::dialogs::composite
