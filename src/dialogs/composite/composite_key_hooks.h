#pragma once
// Where the editor's keyboard hooks stand on this platform: while installed, every key event that
// reaches the editor's window goes to the handler first, before any of its controls sees it. The
// handler says whether the event is swallowed. While installed, no shortcut takes a key away from
// the handler. Keys typed into other windows (a message box the editor shows, the main window)
// are theirs: a hook of the whole thread would have taken Enter from a message box as the key to
// capture.
//
// A handler that throws is a fault in the editor's code: the hooks are removed, the fault
// handler runs (the editor stops recording, which releases the keyboard grab) and the event is
// swallowed, so nothing is left holding the keyboard.

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace kovrel::dialogs::composite {

class CompositeKeyHooks : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent& event)>;
    using FaultHandler = std::function<void()>;

    CompositeKeyHooks() = default;
    ~CompositeKeyHooks() override;

    // Installs the hooks with `handler` (replacing one installed before) for the key events of
    // `window` and its controls.
    void Install(QWidget* window, Handler handler, FaultHandler fault = {});
    void Remove();
    bool Installed() const { return static_cast<bool>(handler_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    Handler handler_;
    FaultHandler fault_;
    bool IsSameEventBubbling(const QObject* watched, const QEvent* event) const;

    // The key event last handed to the handler and where: an event that bubbles from a control to
    // its parents passes the application's filter once per receiver, but is one key event. (Its
    // address alone does not tell: the next key event is often made at the same address.)
    const QEvent* lastEvent_ = nullptr;
    QPointer<QObject> lastReceiver_;
    bool lastSwallowed_ = false;
};

} // namespace kovrel::dialogs::composite
