#pragma once
// The macro page's meter of the keyboard's macro memory: a bar of how much the edited macros take
// and a line that says it in numbers. It turns to a warning colour when the macro names will be
// left out to make the macros fit, and to an error colour, with the text the download would show
// (EXTRA_MACRO_TOO_LONG), when even that is not enough.

#include "model/macro_memory.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace kovrel::dialogs::composite {

class MacroMemoryMeter : public QWidget {
    Q_OBJECT
public:
    explicit MacroMemoryMeter(QWidget* parent = nullptr);

    // Shows `use` with the texts of the language file's chosen section; also the accessible name.
    void Show(const MacroMemoryUse& use);

    MacroMemoryFit Fit() const { return m_use.fit; }
    const QString& Text() const { return m_text; }
    // The colour of the bar and the text in the present state.
    QColor StateColor() const;
    // The share of the memory the bar shows filled, 0 to 1.
    double Filled() const;

    // The line for `use` (exposed for tests of the wording).
    static QString TextFor(const MacroMemoryUse& use);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MacroMemoryUse m_use;
    QString m_text;
};

} // namespace kovrel::dialogs::composite
