/*
 * Opens frameless skinned windows from a skin file and a picture folder, in one of two ways.
 * OpenModal first checks every needed file through CheckFiles, decodes the background and outline,
 * and refuses with a message at the first gap. On success it marks the pictures as preloaded, so
 * that the show event's OnInitDialog applies them without reading them again. A window shown any
 * other way reads its pictures in ApplySkin through LoadSkinBitmap, which ends the program when
 * one cannot be read. OK and Cancel both release the pictures and clear m_initialised, so the next
 * show applies the skin again.
 */
#include "skin/widgets/base_dialog.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QString>
#include <QWindow>
#include <QtDebug>

#include "platform/message_box.h"
#include "platform/services.h"
#include "skin/core/language_file.h"
#include "skin/core/skin_file.h"
#include "skin/widgets/outline_region.h"
#include "skin/widgets/silent_exit.h"

namespace kovrel::skin {

namespace {

// The refusal's wording when the language file has none.
constexpr char16_t kMissingFileWording[] =
    u"This window cannot open: a file it needs is missing or cannot be read:\n%s";

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

QImage ReadSkinBitmap(const std::filesystem::path& path) {
    QImage picture;
    std::error_code error;
    // The error_code overload never throws: a missing path, or a folder, leaves the image null.
    if (std::filesystem::is_regular_file(path, error)) {
        picture.load(PathText(path));
    }
    return picture;
}

bool LoadSkinBitmap(const std::filesystem::path& path, QImage& target) {
    target = ReadSkinBitmap(path);
    if (!target.isNull()) {
        return true;
    }
    // When EndProgramSilently returns, the false lets ApplySkin stop before it uses a null
    // picture.
    EndProgramSilently();
    return false;
}

QString MissingFileMessage(const std::filesystem::path& missing) {
    std::u16string pattern = ReadLanguageString("SKIN_FILE_MISSING");
    if (pattern.empty()) {
        pattern = kMissingFileWording;
    }
    QString text = QString::fromStdU16String(pattern);
    const QString path = PathText(missing);
    // Only the first %s is replaced. A pattern without one gets the path on its own line:
    // "Missing" and skin/a.bmp give "Missing\nskin/a.bmp".
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0) {
        text.replace(at, 2, path);
    } else {
        text += QLatin1Char('\n') + path;
    }
    return text;
}

CBaseDialog::CBaseDialog(int templateId, QWidget* parent, std::filesystem::path skinFile,
                         std::filesystem::path pictureFolder)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_templateId(templateId),
      m_skinFile(std::move(skinFile)), m_pictureFolder(std::move(pictureFolder)), m_template(this) {
    // Both commands go to the virtual handlers, so a derived window's OnOK or OnCancel runs.
    m_template.OnCommand(kIdOk, [this] { OnOK(); });
    m_template.OnCommand(kIdCancel, [this] { OnCancel(); });
}

CBaseDialog::~CBaseDialog() = default;

bool CBaseDialog::OnInitDialog() {
    m_busy = true;
    const bool applied = ApplySkin();
    m_busy = false;
    return applied;
}

std::filesystem::path CBaseDialog::LoadScreenPictures(QImage& background, QImage& outline) const {
    const SkinScreen screen = ReadSkinScreen(m_skinFile);
    const std::filesystem::path backgroundPath = ResolveSkinName(m_pictureFolder, screen.main);
    const std::filesystem::path outlinePath = ResolveSkinName(m_pictureFolder, screen.mask);
    background = ReadSkinBitmap(backgroundPath);
    // The outline is decoded only after the background succeeds, so the path returned is always
    // that of the first failure.
    if (background.isNull()) {
        // Without a "Main" value the path names the folder; the skin file is what lacks it.
        return screen.main.empty() ? m_skinFile : backgroundPath;
    }
    outline = ReadSkinBitmap(outlinePath);
    if (outline.isNull()) {
        return outlinePath;
    }
    return {};
}

std::filesystem::path CBaseDialog::CheckFiles(QImage& background, QImage& outline) const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_skinFile, error)) {
        return m_skinFile;
    }
    if (std::filesystem::path missing = LoadScreenPictures(background, outline); !missing.empty()) {
        return missing;
    }
    // These pictures are only checked for readability with QImageReader; they are not decoded and
    // not kept.
    for (const std::filesystem::path& picture : RequiredPictures()) {
        QImageReader reader(PathText(picture));
        if (!std::filesystem::is_regular_file(picture, error) || !reader.canRead()) {
            return picture;
        }
    }
    return {};
}

std::filesystem::path CBaseDialog::FindMissingFile() const {
    QImage background;
    QImage outline;
    return CheckFiles(background, outline);
}

void CBaseDialog::RefuseToOpen(const std::filesystem::path& missing) {
    qWarning().noquote() << QStringLiteral("Kovrel: window %1 does not open: %2 is missing or "
                                           "cannot be read")
                                .arg(m_templateId)
                                .arg(PathText(missing));
    if (platform::MessageBox* box = platform::CurrentServices().messageBox) {
        box->Show(MissingFileMessage(missing).toStdU16String(), u"", platform::MessageButtons::Ok);
    }
}

int CBaseDialog::OpenModal() {
    // The skin takes the pictures decoded here, so a file that goes away between the check and
    // the skin cannot end the program.
    const std::filesystem::path missing = CheckFiles(m_background, m_outline);
    // The background may already have been decoded before the outline failed; clearing both keeps
    // nothing from a refused opening.
    if (!missing.empty()) {
        m_background = QImage();
        m_outline = QImage();
        RefuseToOpen(missing);
        return kRefused;
    }
    // exec shows the window, and that show reaches ApplySkin through showEvent and OnInitDialog.
    // Resetting the flag afterwards makes any later show that does not go through OpenModal read
    // the pictures from disk.
    m_preloaded = true;
    const int result = exec();
    m_preloaded = false;
    return result;
}

bool CBaseDialog::ApplySkin() {
    m_iniFile.SetPath(m_skinFile);
    if (m_preloaded) {
        // OpenModal has read both pictures for this opening.
        m_preloaded = false;
    } else {
        const SkinScreen screen = ReadSkinScreen(m_skinFile);
        if (!LoadSkinBitmap(ResolveSkinName(m_pictureFolder, screen.main), m_background) ||
            !LoadSkinBitmap(ResolveSkinName(m_pictureFolder, screen.mask), m_outline)) {
            return false;
        }
    }
    // The window takes the background's size where it stands and comes to the top.
    resize(m_background.size());
    raise();
    m_outlineRegion = RegionFromOutline(m_outline);
    // When the outline yields no region, clearMask keeps the plain rectangle.
    if (m_outlineRegion.isEmpty()) {
        clearMask();
    } else {
        setMask(m_outlineRegion);
    }
    update();
    return true;
}

void CBaseDialog::ReleasePictures() {
    m_background = QImage();
    m_outline = QImage();
    // Clearing m_initialised lets the next show run OnInitDialog again; clearing m_dragging stops
    // a drag that was cut off by the close.
    m_initialised = false;
    m_dragging = false;
}

void CBaseDialog::OnOK() {
    ReleasePictures();
    QDialog::accept();
}

void CBaseDialog::OnCancel() {
    ReleasePictures();
    QDialog::reject();
}

void CBaseDialog::showEvent(QShowEvent* event) {
    // Spontaneous shows come from the window system, such as a restore, and do not apply the skin
    // again.
    if (!m_initialised && !event->spontaneous()) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CBaseDialog::paintEvent(QPaintEvent*) {
    if (m_background.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_background);
}

void CBaseDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A press on the background moves the window with the mouse; the platform does it
        // when it can, else the window follows the mouse itself.
        QWindow* window = windowHandle();
        if (!window || !window->startSystemMove()) {
            m_dragging = true;
            // Example: mouse at (500,300) and window at (400,250) give an offset of (100,50);
            // moving the mouse to (600,400) then places the window at (500,350).
            m_dragOffset = event->globalPosition().toPoint() - pos();
        }
        update();
    }
    QDialog::mousePressEvent(event);
}

void CBaseDialog::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
    }
    QDialog::mouseMoveEvent(event);
}

void CBaseDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
    }
    QDialog::mouseReleaseEvent(event);
}

} // namespace kovrel::skin
