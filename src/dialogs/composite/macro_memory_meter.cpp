/*
 * Shows how much of the keyboard's macro memory the edited macros take. Show stores the
 * assessment, builds its line with TextFor and uses that line as the accessible name and tool tip
 * before asking for a repaint. paintEvent then draws a rounded track along the bottom edge, a part
 * of it filled to the share given by Filled in the colour given by StateColor, and the line above
 * the bar. The wording comes from the language file, with built-in English texts when the file has
 * none.
 */
#include "dialogs/composite/macro_memory_meter.h"

#include "model/user_messages.h"
#include "skin/core/language_file.h"
#include "skin/core/language_table.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kovrel::dialogs::composite {
namespace {

const QColor kFits{0x30, 0xc9, 0xff};
const QColor kWarning{0xff, 0xb2, 0x3d};
const QColor kError{0xff, 0x4d, 0x58};
const QColor kUnknown{0x8d, 0x95, 0xa3};
const QColor kTrack{0x24, 0x27, 0x2e};
const QColor kText{0xe6, 0xe9, 0xee};

constexpr int kBarHeight = 8;

// A language text of this section, or `fallback` when the file has none.
std::u16string Wording(std::string_view key, std::u16string_view fallback) {
    // An empty text from the file counts as missing, so the built-in wording is used instead.
    std::u16string text = ReadLanguageString(key);
    return text.empty() ? std::u16string(fallback) : text;
}

std::u16string Number(std::size_t n) {
    // The decimal digits are all ASCII, so widening each char gives the same text; for example
    // 1024 becomes u"1024".
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

MacroMemoryMeter::MacroMemoryMeter(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

QString MacroMemoryMeter::TextFor(const MacroMemoryUse& use) {
    // A negative space is shown as 0, because casting it to size_t would otherwise print a huge
    // number.
    const std::u16string space = Number(static_cast<std::size_t>(std::max(use.space, 0)));
    std::u16string text;
    switch (use.fit) {
    case MacroMemoryFit::Unknown:
        text = Wording("MACRO_MEMORY_UNKNOWN", u"Macro memory: the keyboard's size is not known");
        break;
    case MacroMemoryFit::WithNames:
        // The calls nest, so the innermost one, with the size including names, is applied first
        // and the space second.
        text = FormatWithText(
            FormatWithText(Wording("MACRO_MEMORY_USE", u"Macro memory: %s of %s bytes"),
                           Number(use.sizes.withNames)),
            space);
        break;
    case MacroMemoryFit::WithoutNames:
        // Applied innermost first: the size without names, then the space, then the size with
        // names for the bracket.
        text = FormatWithText(
            FormatWithText(
                FormatWithText(Wording("MACRO_MEMORY_NO_NAMES",
                                       u"Macro memory: %s of %s bytes; the names do not fit "
                                       u"(%s bytes with them) and will be left out"),
                               Number(use.sizes.withoutNames)),
                space),
            Number(use.sizes.withNames));
        break;
    case MacroMemoryFit::TooLarge:
        // This text comes from the language table with no fallback here.
        text = LanguageText("EXTRA_MACRO_TOO_LONG");
        break;
    }
    return QString::fromStdU16String(text);
}

void MacroMemoryMeter::Show(const MacroMemoryUse& use) {
    // The state is stored before the text is built and the repaint requested, so paintEvent always
    // sees the use and the line together.
    m_use = use;
    m_text = TextFor(use);
    setAccessibleName(m_text);
    setToolTip(m_text);
    update();
}

QColor MacroMemoryMeter::StateColor() const {
    switch (m_use.fit) {
    case MacroMemoryFit::WithNames:
        return kFits;
    case MacroMemoryFit::WithoutNames:
        return kWarning;
    case MacroMemoryFit::TooLarge:
        return kError;
    case MacroMemoryFit::Unknown:
        break;
    }
    return kUnknown;
}

double MacroMemoryMeter::Filled() const {
    // An unknown or non-positive space shows an empty bar, which also avoids dividing by zero.
    if (m_use.space <= 0) {
        return 0;
    }
    // Every state except WithNames measures the macros without names. The share is capped at 1;
    // for example 1500 bytes in 1000 gives 1.5, which is drawn as a full bar.
    const std::size_t used =
        m_use.fit == MacroMemoryFit::WithNames ? m_use.sizes.withNames : m_use.sizes.withoutNames;
    return std::min(1.0, static_cast<double>(used) / m_use.space);
}

void MacroMemoryMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offsets put the antialiased edges on pixel centres; the bar sits on the
    // widget's bottom edge.
    const QRectF bar(0.5, height() - kBarHeight - 0.5, width() - 1.0, kBarHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(kTrack);
    p.drawRoundedRect(bar, kBarHeight / 2.0, kBarHeight / 2.0);
    if (Filled() > 0) {
        QRectF filled = bar;
        // The filled part is at least as wide as the bar is high, so a tiny share still draws as a
        // round cap; for example a width of 200 at 0.01 gives 2, which is raised to 8.
        filled.setWidth(std::max(static_cast<double>(kBarHeight), bar.width() * Filled()));
        p.setBrush(StateColor());
        p.drawRoundedRect(filled, kBarHeight / 2.0, kBarHeight / 2.0);
    }
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    // The text uses the plain colour while the macros fit or the size is unknown, and the bar's
    // colour for the warning and error states.
    p.setPen(m_use.fit == MacroMemoryFit::WithNames || m_use.fit == MacroMemoryFit::Unknown
                 ? kText
                 : StateColor());
    // The line gets the room above the bar, less a 3-pixel gap. Newlines become spaces, so the
    // text wraps only at the widget's width.
    const QRectF line(0, 0, width(), height() - kBarHeight - 3);
    QString shown = m_text;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    p.drawText(line, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, shown);
}

} // namespace kovrel::dialogs::composite
