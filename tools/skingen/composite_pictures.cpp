/*
 * Draws the composite editor's whole-window pictures with QPainter: the resting background, a
 * two-colour outline mask, and one picture for each entry of the state table. PaintWindow paints
 * the window chrome through DrawWindow, then walks the layout's controls in order. For each
 * control, DrawControl asks FaceIn which state and accent it shows in the picture being drawn,
 * then dispatches on the control's look to the button, title, icon or mask-illustration painters.
 * Each picture is drawn on its own painter. Only the state pictures are shifted one pixel up and
 * left.
 */
#include "composite_pictures.h"

#include "theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace kovrel::skingen::composite {
namespace {

using namespace theme;

// Macro mode's accent: the violet the G keys carry on the main window.
const QColor kViolet{0xb9, 0x9c, 0xff};
// Deep end of the macro-mode accent; FaceIn passes it as accentDeep, and DrawButtonBody uses it
// for the bottom of a chosen page tab's gradient.
const QColor kVioletDeep{0x5e, 0x45, 0xb8};
// Shared by the record lamp and by the record button's accent while it is pressed.
const QColor kRecordRed{0xff, 0x4d, 0x58};

// Seventeen pictures. Key, Media and Function have Normal, Over and Down. Macro and Macro2 also
// have Disable. This order is the order the files are written and the order StatesSheet lays them
// out.
constexpr std::array kPictures{
    StatePicture{"key_normal.jpg", PictureSet::Key, State::Normal},
    StatePicture{"key_over.jpg", PictureSet::Key, State::Over},
    StatePicture{"key_down.jpg", PictureSet::Key, State::Down},
    StatePicture{"macro_normal.jpg", PictureSet::Macro, State::Normal},
    StatePicture{"macro_over.jpg", PictureSet::Macro, State::Over},
    StatePicture{"macro_down.jpg", PictureSet::Macro, State::Down},
    StatePicture{"macro_disable.jpg", PictureSet::Macro, State::Disable},
    StatePicture{"macro2_normal.jpg", PictureSet::Macro2, State::Normal},
    StatePicture{"macro2_over.jpg", PictureSet::Macro2, State::Over},
    StatePicture{"macro2_down.jpg", PictureSet::Macro2, State::Down},
    StatePicture{"macro2_disable.jpg", PictureSet::Macro2, State::Disable},
    StatePicture{"media_normal.jpg", PictureSet::Media, State::Normal},
    StatePicture{"media_over.jpg", PictureSet::Media, State::Over},
    StatePicture{"media_down.jpg", PictureSet::Media, State::Down},
    StatePicture{"function_normal.jpg", PictureSet::Function, State::Normal},
    StatePicture{"function_over.jpg", PictureSet::Function, State::Over},
    StatePicture{"function_down.jpg", PictureSet::Function, State::Down},
};

// Takes the colour by value, so the caller's colour is untouched; alpha is Qt's 0 to 255 range.
QColor WithAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

// The gradient line runs from top-left to bottom-left, so the colour changes only with y and is
// the same across each row of rect.
QLinearGradient Vertical(const QRectF& rect, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// The pen is cleared first, so an outline left over from an earlier call is not drawn around the
// fill.
void FillRounded(QPainter& p, const QRectF& rect, double radius, const QBrush& brush) {
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawRoundedRect(rect, radius, radius);
}

// A stroke is centred on its path, so shrinking rect by half the width keeps the whole line inside
// rect. For example, width 1.2 gives an inset of 0.6.
void StrokeRounded(QPainter& p, const QRectF& rect, double radius, const QColor& color,
                   double width = 1.0) {
    p.setPen(QPen(color, width));
    p.setBrush(Qt::NoBrush);
    const double inset = width / 2;
    p.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
}

// Draws three rounded outlines, widest and faintest first, with integer-divided alpha. For
// strength 110: i=3 gives width 6 and alpha 27, i=2 gives width 4 and alpha 36, i=1 gives width 2
// and alpha 55. Callers draw the body afterwards, so it covers the inner half of each stroke and
// only the outer halo shows.
void Glow(QPainter& p, const QRectF& rect, double radius, const QColor& color, int strength) {
    for (int i = 3; i >= 1; --i) {
        p.setPen(QPen(WithAlpha(color, strength / (i + 1)), 2.0 * i));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect, radius + i, radius + i);
    }
}

// How a control is drawn in one picture: its state and the accent of its mode.
struct Face {
    // The state this control is painted in, which may differ from the picture's state (see
    // FaceIn).
    State state = State::Normal;
    QColor accent = kAccent;
    QColor accentDeep = kAccentDeep;
    // Switches the Normal-state button colours to violet tints, the Normal icon colour to lavender
    // and the title's mode icon to a chain of caps.
    bool macroMode = false;
};

// ---- The window -------------------------------------------------------------------------------

void DrawWindow(QPainter& p, const Layout& layout) {
    // Layers are painted back to front: body, title bar, sheen, top line, dividers, content panel
    // and finally the border, so nothing covers the border.
    const QRectF window(QPointF(0, 0), QSizeF(layout.window));
    p.fillRect(window, Vertical(window, kWindowTop, kWindowBottom));

    const QRectF title(layout.titleBar);
    p.fillRect(title, Vertical(title, kTitleTop, kTitleBottom));
    // The horizontal sheen fades from alpha 30 at the left to nothing at mid-width; past the last
    // stop Qt pads with it, so the right half stays clear.
    QLinearGradient sheen(title.topLeft(), title.topRight());
    sheen.setColorAt(0, WithAlpha(kAccent, 30));
    sheen.setColorAt(0.5, WithAlpha(kAccent, 0));
    p.fillRect(title, sheen);
    QLinearGradient topLine(title.topLeft(), title.topRight());
    topLine.setColorAt(0, WithAlpha(kAccent, 220));
    topLine.setColorAt(0.4, WithAlpha(kAccent, 40));
    topLine.setColorAt(1, WithAlpha(kAccent, 0));
    // The two-pixel top line starts at cornerRadius and is two radii shorter than the window, so
    // it stays off the rounded corners.
    p.fillRect(QRectF(layout.cornerRadius, 0, window.width() - 2 * layout.cornerRadius, 2),
               topLine);

    // The gradient spans the whole width, fading in over the first 8% and out over the last 8%.
    // The 1-px line is also inset 8 px on each side.
    auto divider = [&](double y) {
        QLinearGradient line(QPointF(0, y), QPointF(window.right(), y));
        line.setColorAt(0, WithAlpha(kSeparator, 0));
        line.setColorAt(0.08, kSeparator);
        line.setColorAt(0.92, kSeparator);
        line.setColorAt(1, WithAlpha(kSeparator, 0));
        p.fillRect(QRectF(8, y, window.width() - 16, 1), line);
    };
    divider(title.bottom() + 0.5);
    divider(layout.pageBar.bottom() + 2.5);
    divider(layout.bottomBar.top() - 1.5);

    // The page's content sits in a slightly sunk panel, the mask column in a well of its own.
    const QRectF content = QRectF(layout.content).adjusted(0, 0, 0, -2);
    p.setPen(QPen(QColor(0x22, 0x25, 0x2b), 1));
    p.setBrush(QColor(0x15, 0x17, 0x1b, 110));
    // The half-pixel inset puts a 1-px pen on pixel centres, so the edge covers one pixel row
    // instead of blurring over two; the border below does the same.
    p.drawRoundedRect(content.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    p.setPen(QPen(kWindowBorder, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(window.adjusted(0.5, 0.5, -0.5, -0.5), layout.cornerRadius,
                      layout.cornerRadius);
}

// ---- Buttons ----------------------------------------------------------------------------------

void DrawButtonBody(QPainter& p, const QRectF& r, const Face& face, bool selectable) {
    // Down has two looks. A selectable page tab is filled with its accent to show its page as
    // chosen. Any other button looks sunk, with a dark fill and an accent edge.
    const double radius = 7;
    switch (face.state) {
    case State::Over:
        Glow(p, r.adjusted(0.5, 0.5, -0.5, -0.5), radius, face.accent, 110);
        FillRounded(p, r, radius, Vertical(r, QColor(0x3a, 0x40, 0x4b), QColor(0x2c, 0x31, 0x39)));
        StrokeRounded(p, r, radius, WithAlpha(face.accent, 210), 1.2);
        break;
    case State::Down:
        if (selectable) {
            // A page's button shows its page as chosen.
            Glow(p, r.adjusted(0.5, 0.5, -0.5, -0.5), radius, face.accent, 120);
            FillRounded(p, r, radius, Vertical(r, face.accent.darker(135), face.accentDeep));
            StrokeRounded(p, r, radius, face.accent.lighter(125), 1);
        } else {
            FillRounded(p, r, radius,
                        Vertical(r, QColor(0x17, 0x19, 0x1d), QColor(0x20, 0x23, 0x29)));
            StrokeRounded(p, r, radius, face.accent, 1.2);
        }
        break;
    case State::Disable:
        FillRounded(p, r, radius, QColor(0x1a, 0x1c, 0x20));
        StrokeRounded(p, r, radius, QColor(0x25, 0x28, 0x2e), 1);
        break;
    case State::Normal: {
        QColor top(0x30, 0x34, 0x3d);
        QColor bottom(0x24, 0x27, 0x2e);
        if (face.macroMode) {
            top = QColor(0x36, 0x31, 0x48);
            bottom = QColor(0x28, 0x24, 0x36);
        }
        FillRounded(p, r, radius, Vertical(r, top, bottom));
        StrokeRounded(p, r, radius,
                      face.macroMode ? QColor(0x4c, 0x43, 0x66) : QColor(0x3e, 0x43, 0x4e), 1);
        // A one-pixel highlight 1.5 px below the top edge. It runs from radius to radius, so it
        // stops short of the rounded corners.
        p.setPen(QPen(face.macroMode ? QColor(0x58, 0x4e, 0x76) : QColor(0x4a, 0x50, 0x5c), 1));
        p.drawLine(QPointF(r.left() + radius, r.top() + 1.5),
                   QPointF(r.right() - radius, r.top() + 1.5));
        break;
    }
    }
}

// Over is white, Down takes the accent and Disable is dim text; only Normal depends on macro mode.
QColor IconColour(const Face& face) {
    switch (face.state) {
    case State::Over:
        return Qt::white;
    case State::Down:
        return face.accent;
    case State::Disable:
        return kTextDim;
    case State::Normal:
        break;
    }
    return face.macroMode ? QColor(0xcf, 0xc4, 0xf2) : QColor(0xb4, 0xbb, 0xc7);
}

QPen IconPen(const QColor& colour, double width = 2.0) {
    // Round caps and joins keep the short strokes of small icons from ending square.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A small key cap outline.
void DrawCapIcon(QPainter& p, const QRectF& box, const QColor& colour, const QString& legend) {
    p.setPen(IconPen(colour, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 3, 3);
    p.drawLine(QPointF(box.left() + 2, box.bottom() - 3),
               QPointF(box.right() - 2, box.bottom() - 3));
    // The font size is 55% of the box height, truncated: a 16-px box gives size 8. The text
    // rectangle leaves out the bottom 3 px, where the base line sits.
    p.setFont(Font(static_cast<int>(box.height() * 0.55), QFont::Bold));
    p.drawText(box.adjusted(0, 0, 0, -3), Qt::AlignCenter, legend);
}

void DrawTitle(QPainter& p, const QRectF& r, const Face& face) {
    // The emblem and the word take separate colours: the emblem dims only when disabled, and the
    // word turns white only on hover.
    const QColor mark = face.state == State::Disable ? kTextDim : face.accent;
    const QColor word = face.state == State::Over ? QColor(Qt::white) : kText;
    // The brand's emblem: two chevrons.
    const QRectF emblem(r.left() + 2, r.top() + 4, 20, 20);
    // A six-point outline: across the top, out to a point 11 px right at mid-height, back along
    // the bottom, and in to a notch 4 px right at mid-height.
    QPainterPath chevron;
    chevron.moveTo(emblem.left(), emblem.top());
    chevron.lineTo(emblem.left() + 7, emblem.top());
    chevron.lineTo(emblem.left() + 11, emblem.center().y());
    chevron.lineTo(emblem.left() + 7, emblem.bottom());
    chevron.lineTo(emblem.left(), emblem.bottom());
    chevron.lineTo(emblem.left() + 4, emblem.center().y());
    chevron.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawPath(chevron);
    p.setBrush(WithAlpha(mark, 150));
    // A second chevron 9 px to the right, at alpha 150, overlaps the first to make the double
    // mark.
    p.drawPath(chevron.translated(9, 0));
    p.setFont(Font(15, QFont::Bold, 1.5));
    p.setPen(word);
    const QRectF text(r.left() + 30, r.top(), 120, r.height() - 1);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("HALVOREX"));
    // The mode: a key cap while a key is edited, a chain of caps in macro mode.
    const QColor icon = face.state == State::Disable ? kTextDim : WithAlpha(face.accent, 230);
    // The word's box ends at left+150, so the mode icon starts 6 px after it.
    const double x = r.left() + 156;
    const double y = r.center().y() - 8;
    if (face.macroMode) {
        // Caps 17 px wide every 22 px leave gaps at x+17 to x+22 and x+39 to x+44, which the two
        // short lines at y+7 join into a chain.
        for (int i = 0; i < 3; ++i) {
            DrawCapIcon(p, QRectF(x + i * 22, y, 17, 16), icon, QString());
        }
        p.setPen(IconPen(icon, 1.2));
        p.drawLine(QPointF(x + 17, y + 7), QPointF(x + 22, y + 7));
        p.drawLine(QPointF(x + 39, y + 7), QPointF(x + 44, y + 7));
    } else {
        DrawCapIcon(p, QRectF(x, y, 18, 16), icon, QStringLiteral("A"));
        p.setPen(IconPen(icon, 1.4));
        // An arrow from x+23 to x+35 with a head 4 px back, between the A cap and the B cap at
        // x+40.
        p.drawLine(QPointF(x + 23, y + 8), QPointF(x + 35, y + 8));
        p.drawLine(QPointF(x + 31, y + 4), QPointF(x + 35, y + 8));
        p.drawLine(QPointF(x + 31, y + 12), QPointF(x + 35, y + 8));
        DrawCapIcon(p, QRectF(x + 40, y, 18, 16), icon, QStringLiteral("B"));
    }
    // The 100-px accent underline under the word appears only when hovered or pressed.
    if (face.state == State::Over || face.state == State::Down) {
        FillRounded(p, QRectF(text.left(), r.bottom() - 2, 100, 2), 1, face.accent);
    }
}

void DrawOnScreenKeyboard(QPainter& p, const QRectF& r, const Face& face) {
    const QColor colour = IconColour(face);
    // A 22×14 keyboard centred in the button.
    const QRectF body(r.center().x() - 11, r.center().y() - 7, 22, 14);
    p.setPen(IconPen(colour, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Two rows of five 2-px keys at a 3.5-px pitch across and 3.2 down. The last key ends at
    // body.left+19 inside the 22-px body, and a 12-px space bar sits below.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col) {
            p.drawRect(QRectF(body.left() + 3 + col * 3.5, body.top() + 3 + row * 3.2, 2, 2));
        }
    }
    p.drawRoundedRect(QRectF(body.left() + 5, body.bottom() - 4, 12, 2), 1, 1);
}

void DrawClearIcon(QPainter& p, const QRectF& r, const Face& face) {
    // A counter-clockwise arrow: back to the key's own function.
    const QColor colour = IconColour(face);
    const QPointF c = r.center();
    p.setPen(IconPen(colour, 2.0));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(c.x() - 8, c.y() - 8, 16, 16);
    // Qt angles are in sixteenths of a degree, with positive angles counter-clockwise. The arc
    // starts at 100°, just left of the top, and sweeps 290° to end at 30°.
    p.drawArc(arc, 100 * 16, 290 * 16);
    // The arc's start at 100° falls at about (-1.4, -7.9) from the centre, so the arrowhead is
    // placed on the arc's starting end.
    const QPointF tip(c.x() - 1.5, c.y() - 8);
    p.drawLine(tip, tip + QPointF(-4.5, -3.5));
    p.drawLine(tip, tip + QPointF(-4.0, 4.0));
}

void DrawPlusMinus(QPainter& p, const QRectF& r, const Face& face, bool plus) {
    const QColor colour = IconColour(face);
    const QPointF c = r.center();
    p.setPen(IconPen(colour, 2.2));
    // A 12-px bar; the plus adds a vertical one of the same length.
    p.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
    if (plus) {
        p.drawLine(c + QPointF(0, -6), c + QPointF(0, 6));
    }
}

void DrawRecordLamp(QPainter& p, const QRectF& r, const Face& face) {
    // The lamp sits 16 px in from the button's left edge, radius 5.
    const QPointF centre(r.left() + 16, r.center().y());
    QColor lamp = face.state == State::Disable ? QColor(0x4a, 0x2a, 0x2e) : kRecordRed;
    if (face.state == State::Down) {
        // Halos of radius 11, 9 and 7 at integer alpha 16, 25 and 50, drawn largest first so the
        // stronger inner ones lie on top.
        for (int i = 3; i >= 1; --i) {
            p.setPen(Qt::NoPen);
            p.setBrush(WithAlpha(kRecordRed, 50 / i));
            p.drawEllipse(centre, 5.0 + 2 * i, 5.0 + 2 * i);
        }
        lamp = lamp.lighter(120);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(lamp);
    p.drawEllipse(centre, 5, 5);
}

// ---- The page illustrations of the mask button ------------------------------------------------

void DrawMaskFrame(QPainter& p, const QRectF& r, const Face& face) {
    // The pressed frame starts darker at the top, so it reads as pushed in.
    const QColor top =
        face.state == State::Down ? QColor(0x16, 0x18, 0x1c) : QColor(0x1d, 0x20, 0x26);
    FillRounded(p, r, 10, Vertical(r, top, QColor(0x15, 0x17, 0x1b)));
    const QColor edge = face.state == State::Over   ? WithAlpha(face.accent, 200)
                        : face.state == State::Down ? face.accent
                                                    : QColor(0x2c, 0x30, 0x38);
    StrokeRounded(p, r, 10, edge, 1.2);
    // A soft light from the top, in the page's accent.
    QLinearGradient light(r.topLeft(), r.bottomLeft());
    // The light is stronger on hover (46 against 26) and fades out by 60% of the height. It is
    // inset 1 px with radius 9 so it stays inside the 1.2-px edge.
    light.setColorAt(0, WithAlpha(face.accent, face.state == State::Over ? 46 : 26));
    light.setColorAt(0.6, WithAlpha(face.accent, 0));
    FillRounded(p, r.adjusted(1, 1, -1, -1), 9, light);
}

void DrawKeyIllustration(QPainter& p, const QRectF& r, const QColor& colour) {
    const double w = 54;
    // Two 54×50 caps centred across the frame, at fixed offsets of 42 and 160 from its top.
    const QRectF first(r.center().x() - w / 2, r.top() + 42, w, 50);
    const QRectF second(r.center().x() - w / 2, r.top() + 160, w, 50);
    for (const auto& [cap, legend] :
         {std::pair{first, QStringLiteral("A")}, std::pair{second, QStringLiteral("B")}}) {
        p.setPen(IconPen(colour, 2));
        p.setBrush(WithAlpha(colour, 24));
        p.drawRoundedRect(cap, 8, 8);
        // The inner rectangle (6 px in from the sides, 5 from the top, 10 from the bottom) draws
        // the cap's top face, and the legend is centred in it.
        p.drawRoundedRect(cap.adjusted(6, 5, -6, -10), 5, 5);
        p.setFont(Font(20, QFont::Bold));
        p.drawText(cap.adjusted(6, 5, -6, -10), Qt::AlignCenter, legend);
    }
    // The arrow from the key pressed to the key sent.
    const double x = r.center().x();
    p.setPen(IconPen(colour, 2.5));
    // The shaft leaves 12 px of space after the first cap and before the second. The head's
    // strokes reach 9 px back and 8 px to each side.
    p.drawLine(QPointF(x, first.bottom() + 12), QPointF(x, second.top() - 12));
    p.drawLine(QPointF(x, second.top() - 12), QPointF(x - 8, second.top() - 21));
    p.drawLine(QPointF(x, second.top() - 12), QPointF(x + 8, second.top() - 21));
}

void DrawMacroIllustration(QPainter& p, const QRectF& r, const QColor& colour) {
    // A recorded sequence: presses and releases along a time line, with their pauses.
    const double left = r.left() + 30;
    const double right = r.right() - 24;
    p.setPen(IconPen(WithAlpha(colour, 120), 2));
    p.drawLine(QPointF(left - 10, r.top() + 34), QPointF(left - 10, r.bottom() - 34));
    // Seven events span from top+40 to bottom-40, so the step is a sixth of the height less 80.
    // For example, a height of 260 gives a step of 30.
    const double step = (r.height() - 80) / 6;
    for (int i = 0; i < 7; ++i) {
        const double y = r.top() + 40 + i * step;
        // Even events are presses, drawn with a downward arrowhead; odd events are releases, drawn
        // with an upward one.
        const bool press = i % 2 == 0;
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(left - 10, y), 4, 4);
        p.setPen(IconPen(colour, 2));
        const double ax = left + 8;
        p.drawLine(QPointF(ax, y - 7), QPointF(ax, y + 7));
        if (press) {
            p.drawLine(QPointF(ax, y + 7), QPointF(ax - 5, y + 2));
            p.drawLine(QPointF(ax, y + 7), QPointF(ax + 5, y + 2));
        } else {
            p.drawLine(QPointF(ax, y - 7), QPointF(ax - 5, y - 2));
            p.drawLine(QPointF(ax, y - 7), QPointF(ax + 5, y - 2));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(WithAlpha(colour, 90));
        // (i*3)%6 alternates 0 and 3, so the factor alternates 0.35 and 0.65. Presses get short
        // bars and releases long ones. At most 0.65 of the span from ax+12, so no bar reaches past
        // right.
        const double bar = (right - ax - 14) * (0.35 + 0.1 * ((i * 3) % 6));
        p.drawRoundedRect(QRectF(ax + 12, y - 3, bar, 6), 3, 3);
    }
}

void DrawMediaIllustration(QPainter& p, const QRectF& r, const QColor& colour) {
    // The ring of radius 36 is centred 92 px below the frame's top.
    const QPointF c(r.center().x(), r.top() + 92);
    // Play, inside a ring.
    p.setPen(IconPen(colour, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 36, 36);
    QPainterPath play;
    play.moveTo(c + QPointF(-11, -17));
    play.lineTo(c + QPointF(19, 0));
    play.lineTo(c + QPointF(-11, 17));
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(play);
    // A speaker with its waves below.
    const QPointF s(r.center().x() - 22, r.top() + 200);
    QPainterPath speaker;
    speaker.moveTo(s + QPointF(0, -8));
    speaker.lineTo(s + QPointF(10, -8));
    speaker.lineTo(s + QPointF(22, -20));
    speaker.lineTo(s + QPointF(22, 20));
    speaker.lineTo(s + QPointF(10, 8));
    speaker.lineTo(s + QPointF(0, 8));
    speaker.closeSubpath();
    p.drawPath(speaker);
    p.setPen(IconPen(colour, 2.5));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 2; ++i) {
        // Radii 20 and 30. Each arc starts at -45° and sweeps 90° counter-clockwise, so the waves
        // open to the right of the speaker.
        const double radius = 10.0 + 10 * i;
        p.drawArc(QRectF(s.x() + 22 - radius, s.y() - radius, 2 * radius, 2 * radius), -45 * 16,
                  90 * 16);
    }
}

void DrawFunctionIllustration(QPainter& p, const QRectF& r, const QColor& colour) {
    // A document with its text lines, and the clipboard that copy and paste use.
    const QRectF sheet(r.center().x() - 30, r.top() + 40, 60, 78);
    QPainterPath page;
    page.moveTo(sheet.topLeft());
    // The top-right corner is cut 16 px diagonally, giving the sheet a folded corner.
    page.lineTo(sheet.right() - 16, sheet.top());
    page.lineTo(sheet.right(), sheet.top() + 16);
    page.lineTo(sheet.bottomRight());
    page.lineTo(sheet.bottomLeft());
    page.closeSubpath();
    p.setPen(IconPen(colour, 2));
    p.setBrush(WithAlpha(colour, 24));
    p.drawPath(page);
    for (int i = 0; i < 4; ++i) {
        const double y = sheet.top() + 28 + i * 11;
        p.drawLine(QPointF(sheet.left() + 10, y), QPointF(sheet.right() - (i == 3 ? 26 : 10), y));
    }
    const QRectF board(r.center().x() - 26, r.top() + 150, 52, 66);
    p.drawRoundedRect(board, 5, 5);
    p.setBrush(colour);
    // The filled 24×12 clip is centred on the board's top edge, half above it.
    p.drawRoundedRect(QRectF(board.center().x() - 12, board.top() - 6, 24, 12), 3, 3);
    p.setBrush(Qt::NoBrush);
    // Two strokes form a tick on the clipboard.
    p.drawLine(QPointF(board.left() + 12, board.top() + 28),
               QPointF(board.center().x() - 2, board.top() + 42));
    p.drawLine(QPointF(board.center().x() - 2, board.top() + 42),
               QPointF(board.right() - 10, board.top() + 18));
}

void DrawMask(QPainter& p, const QRectF& r, PictureSet set, const Face& face) {
    DrawMaskFrame(p, r, face);
    // The illustration is brighter on hover, full accent when pressed, and otherwise at alpha 200.
    QColor colour = face.state == State::Over   ? face.accent.lighter(115)
                    : face.state == State::Down ? face.accent
                                                : WithAlpha(face.accent, 200);
    switch (set) {
    case PictureSet::Key:
        DrawKeyIllustration(p, r, colour);
        break;
    case PictureSet::Macro:
    // Both macro sets share one illustration; only FaceIn tells them apart.
    case PictureSet::Macro2:
        DrawMacroIllustration(p, r, colour);
        break;
    case PictureSet::Media:
        DrawMediaIllustration(p, r, colour);
        break;
    case PictureSet::Function:
        DrawFunctionIllustration(p, r, colour);
        break;
    }
}

// ---- One control in one picture ---------------------------------------------------------------

bool IsPageTitleOrClear(const Control& c) {
    return c.look == Look::PageTab || c.look == Look::Title || c.look == Look::Clear;
}

// The face a control shows in a picture of `set` in `state`: only the controls the set draws take
// the picture's state; all others rest.
Face FaceIn(const Control& c, PictureSet set, State state) {
    Face face;
    switch (c.set) {
    case FaceSet::Key:
        if (set == PictureSet::Macro2 && IsPageTitleOrClear(c)) {
            // In Macro2 pictures, the page tabs, title and clear button of the Key set take the
            // picture's state in violet macro mode.
            face = Face{state, kViolet, kVioletDeep, true};
        } else if (set == PictureSet::Key) {
            face.state = state;
        } else if (set == PictureSet::Macro && state == State::Disable) {
            // The key set has no disabled picture of its own; its buttons (Apply while nothing
            // changed) take their disabled face from here.
            face.state = State::Disable;
        }
        break;
    case FaceSet::Macro:
        if (set == PictureSet::Macro) {
            face.state = state;
        }
        break;
    case FaceSet::Mask:
        // The mask shows the picture's state except in Macro2 and Disable pictures, where it
        // rests. It takes the violet accent in both macro sets.
        face.state = (set == PictureSet::Macro2 || state == State::Disable) ? State::Normal : state;
        if (set == PictureSet::Macro || set == PictureSet::Macro2) {
            face.accent = kViolet;
            face.accentDeep = kVioletDeep;
        }
        break;
    case FaceSet::None:
        break;
    }
    return face;
}

void DrawControl(QPainter& p, const Control& c, PictureSet set, State state) {
    if (c.set == FaceSet::None) {
        return;
    }
    const Face face = FaceIn(c, set, state);
    // Buttons are drawn 1 px inside their rectangle on every side; the mask alone is passed its
    // full rectangle.
    const QRectF r = QRectF(c.rect).adjusted(1, 1, -1, -1);
    switch (c.look) {
    case Look::Title:
        DrawTitle(p, r, face);
        return;
    case Look::Mask:
        DrawMask(p, QRectF(c.rect), set, face);
        return;
    case Look::OnScreenKeyboard:
        DrawButtonBody(p, r, face, false);
        DrawOnScreenKeyboard(p, r, face);
        return;
    case Look::Clear:
        DrawButtonBody(p, r, face, false);
        DrawClearIcon(p, r, face);
        return;
    case Look::AddMacro:
    case Look::DeleteMacro:
        DrawButtonBody(p, r, face, false);
        DrawPlusMinus(p, r, face, c.look == Look::AddMacro);
        return;
    case Look::RecordButton:
        // The pressed face is the one the button keeps while recording.
        DrawButtonBody(p, r,
                       Face{face.state, face.state == State::Down ? kRecordRed : face.accent,
                            kAccentDeep, false},
                       false);
        DrawRecordLamp(p, r, face);
        return;
    case Look::PageTab:
        DrawButtonBody(p, r, face, true);
        return;
    case Look::CaptionButton:
        DrawButtonBody(p, r, face, false);
        return;
    case Look::None:
        return;
    }
}

// `pageControls`: whether the controls of one page only are drawn too. The state pictures hold
// every control (faces are cut from them); the background only those of every page, since it
// shows wherever a page hides its controls.
void PaintWindow(QPainter& p, const Layout& layout, PictureSet set, State state,
                 bool pageControls = true) {
    // Every painter starts with antialiasing off, so both hints are set on each picture that goes
    // through here.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawWindow(p, layout);
    for (const Control& control : layout.controls) {
        // pages == 0 marks a control present on every page; with pageControls false, only those
        // are painted.
        if (pageControls || control.pages == 0) {
            DrawControl(p, control, set, state);
        }
    }
}

} // namespace

std::span<const StatePicture> StatePictures() {
    // The span views the file's static table, so it stays valid for the whole run.
    return kPictures;
}

QImage RenderBackground(const Layout& layout) {
    QImage image(layout.window, QImage::Format_RGB32);
    image.fill(kWindowBottom);
    QPainter p(&image);
    // The background is the Key set at rest, with page-specific controls left out.
    PaintWindow(p, layout, PictureSet::Key, State::Normal, false);
    return image;
}

QImage RenderMask(const Layout& layout) {
    QImage image(layout.window, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // No antialiasing: every pixel is either pure white (outside) or black (inside).
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The rounded shape uses the same cornerRadius as the window's border, so the outline follows
    // the drawn window.
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(layout.window)), layout.cornerRadius,
                      layout.cornerRadius);
    return image;
}

QImage RenderStatePicture(const Layout& layout, const StatePicture& picture) {
    QImage image(layout.window, QImage::Format_RGB32);
    image.fill(kWindowBottom);
    QPainter p(&image);
    // The one-pixel shift leaves the image's last row and column uncovered, so they keep the
    // kWindowBottom fill.
    p.translate(-1, -1);
    PaintWindow(p, layout, picture.set, picture.state);
    return image;
}

} // namespace kovrel::skingen::composite
