/*
 * Writes the composite editor's skin into the Skins folder. It first rejects a misplaced control,
 * then saves the background and mask as BMP, each state picture as JPEG, and Composite.ini with
 * one rectangle per control. When a preview folder is given, it also saves a contact sheet. Each
 * file goes through QSaveFile, so a file is replaced only when commit succeeds. The first failure
 * stops the run with the path in error.
 */
#include "composite_skin.h"

#include "composite_pictures.h"
#include "theme.h"

#include <QPainter>
#include <QSaveFile>
#include <QStringList>

namespace kovrel::skingen::composite {
namespace {

// JPEG quality of the state pictures: high enough that thin icons stay crisp.
constexpr int kJpegQuality = 95;

QString RectValue(const QRect& r) {
    // QRect(10, 20, 30, 40) becomes "10,20,30,40".
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool SaveImage(const QImage& image, const QDir& dir, const QString& name, const char* format,
               QString* error, int quality = -1) {
    const QString path = dir.filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format, quality) || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

bool SaveText(const QString& text, const QDir& dir, const QString& name, QString* error) {
    const QString path = dir.filePath(name);
    QSaveFile file(path);
    // QIODevice::write returns -1 on error; the text is always written as UTF-8.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// No control at (1,1), which the program reads as "absent", and all inside the window.
bool CheckLayout(const Layout& layout, QString* error) {
    const QRect window(QPoint(0, 0), layout.window);
    for (const Control& c : layout.controls) {
        // contains() needs the whole rectangle inside the window. Any control whose top-left is
        // (1,1) fails even if it fits.
        if (c.rect.topLeft() == QPoint(1, 1) || !window.contains(c.rect)) {
            *error =
                QStringLiteral("editor control %1 is misplaced").arg(QString::fromStdString(c.key));
            return false;
        }
    }
    return true;
}

// Every state picture, scaled down side by side under its name.
QImage StatesSheet(const Layout& layout) {
    // Each cell is half the window size. Rows round up: 17 pictures in 4 columns make 5 rows. Each
    // row adds 28 px: 18 for the name, 2 of gap and 8 of margin.
    const QSize cell = layout.window / 2;
    const int columns = 4;
    const auto pictures = StatePictures();
    const int rows = static_cast<int>((pictures.size() + columns - 1) / columns);
    QImage sheet(columns * (cell.width() + 8) + 8, rows * (cell.height() + 28) + 8,
                 QImage::Format_RGB32);
    sheet.fill(QColor(0x30, 0x30, 0x30));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(theme::Font(12));
    p.setPen(Qt::white);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int x = 8 + static_cast<int>(i % columns) * (cell.width() + 8);
        const int y = 8 + static_cast<int>(i / columns) * (cell.height() + 28);
        p.drawText(QRect(x, y, cell.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(pictures[i].fileName));
        // Each picture is rendered again here, at full size, and scaled into its cell.
        p.drawImage(QRect(QPoint(x, y + 20), cell), RenderStatePicture(layout, pictures[i]));
    }
    return sheet;
}

} // namespace

QString CompositeIniText(const Layout& layout) {
    QStringList lines;
    lines << QStringLiteral("; Composite key and macro editor of Kovrel: background and control "
                            "rectangles (x,y,w,h in")
          << QStringLiteral("; pixels of the window). Generated together with the editor's "
                            "pictures; edit both together.")
          << QString();
    lines << QStringLiteral("[SCREEN]") << QStringLiteral("Main=%1").arg(kBackgroundFile)
          << QStringLiteral("Mask=%1").arg(kMaskFile) << QString();
    lines << QStringLiteral("[BUTTONINFO]");
    for (const Control& control : layout.controls) {
        // One key per control, in layout order; keys are written as given, without a check for
        // duplicates.
        lines << QStringLiteral("%1=%2").arg(QString::fromStdString(control.key),
                                             RectValue(control.rect));
    }
    return lines.join('\n') + '\n';
}

bool WriteCompositeSkin(const QDir& skins, const QString& preview, QString* error) {
    // The skins folder is not created here.
    const Layout layout = BuildLayout();
    if (!CheckLayout(layout, error)) {
        return false;
    }
    if (!SaveImage(RenderBackground(layout), skins, QString::fromLatin1(kBackgroundFile), "BMP",
                   error) ||
        !SaveImage(RenderMask(layout), skins, QString::fromLatin1(kMaskFile), "BMP", error)) {
        return false;
    }
    for (const StatePicture& picture : StatePictures()) {
        if (!SaveImage(RenderStatePicture(layout, picture), skins,
                       QString::fromLatin1(picture.fileName), "JPEG", error, kJpegQuality)) {
            return false;
        }
    }
    if (!SaveText(CompositeIniText(layout), skins, QStringLiteral("Composite.ini"), error)) {
        return false;
    }
    if (!preview.isEmpty()) {
        const QDir previewDir(preview);
        // The preview folder is created on demand, and only after every skin file has been
        // written.
        if (!QDir().mkpath(preview) ||
            !SaveImage(StatesSheet(layout), previewDir, QStringLiteral("composite_states.png"),
                       "PNG", error)) {
            return false;
        }
    }
    return true;
}

} // namespace kovrel::skingen::composite
