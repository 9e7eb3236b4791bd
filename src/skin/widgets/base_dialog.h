#pragma once
// CBaseDialog: the frameless window every skinned window of the program derives from. On each
// opening it reads "SCREEN" of its skin file, loads the background and outline pictures from its
// picture folder, takes the background's size, cuts itself to the outline's non-white pixels,
// paints the background, and lets the user drag it by the background. Closing releases both
// pictures, so the next opening reads them again.
//
// Missing files: a dialog opened with OpenModal() checks first that every file it needs is
// there and readable (its skin file, background, outline and the state pictures it names); when
// one is not, it does not open, tells the user which file it is and logs it. The program goes on,
// so changes the main window holds are not lost. Only a window skinned without that check (the
// main window at start-up, before anything could be lost) ends the program silently when its
// background or outline cannot be read (exit code 0, silent_exit.h).

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRegion>

#include <filesystem>
#include <vector>

#include "skin/core/ini_file.h"
#include "skin/widgets/window_template.h"

namespace kovrel::skin {

class CBaseDialog : public QDialog {
    Q_OBJECT
public:
    // Command ids every window knows: OK and Cancel close it.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    // What OpenModal answers when the window refused to open.
    static constexpr int kRefused = -1;

    CBaseDialog(int templateId, QWidget* parent, std::filesystem::path skinFile,
                std::filesystem::path pictureFolder);
    ~CBaseDialog() override;

    int TemplateId() const { return m_templateId; }
    const std::filesystem::path& SkinFile() const { return m_skinFile; }
    const std::filesystem::path& PictureFolder() const { return m_pictureFolder; }
    const CIniFile& IniFile() const { return m_iniFile; }
    WindowTemplate& Template() { return m_template; }

    // True while the skin is being applied.
    bool IsBusy() const { return m_busy; }
    const QImage& Background() const { return m_background; }
    const QImage& Outline() const { return m_outline; }
    // The shape taken from the outline; empty when the window keeps its rectangle.
    const QRegion& OutlineRegion() const { return m_outlineRegion; }

    // Runs the window modally and answers how it closed (QDialog::Accepted or Rejected). When a
    // file it needs is missing or unreadable it does not open: the user gets a message naming the
    // file, the log a line, and the answer is kRefused.
    int OpenModal();
    // The first file the window needs that is missing or cannot be read; empty when all are
    // there. The skin file itself comes first, then the background, the outline and the
    // derived window's pictures.
    std::filesystem::path FindMissingFile() const;

    // Closing as OK and Cancel do (also reached through accept() and reject()).
    virtual void OnOK();
    virtual void OnCancel();

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    // Runs on every opening before the window shows. Derived windows call this first, then
    // render their state pictures (the first time) and place their controls. False when the
    // skin could not be applied (the program has been asked to end).
    virtual bool OnInitDialog();
    // Pictures the derived window needs besides its background and outline (full paths): its
    // state pictures. OpenModal refuses to open while one of them cannot be read.
    virtual std::vector<std::filesystem::path> RequiredPictures() const { return {}; }

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool ApplySkin();
    void ReleasePictures();
    // Decodes the background and outline into `background` and `outline`; the path of the first
    // that is missing or unreadable, or empty.
    std::filesystem::path LoadScreenPictures(QImage& background, QImage& outline) const;
    // The skin file, the two pictures (decoded into the arguments) and RequiredPictures(): the
    // first that is missing or unreadable, or empty.
    std::filesystem::path CheckFiles(QImage& background, QImage& outline) const;
    void RefuseToOpen(const std::filesystem::path& missing);

    const int m_templateId;
    const std::filesystem::path m_skinFile;
    const std::filesystem::path m_pictureFolder;
    CIniFile m_iniFile;
    WindowTemplate m_template;
    QImage m_background;
    QImage m_outline;
    QRegion m_outlineRegion;
    bool m_busy = false;
    bool m_initialised = false;
    // OpenModal decoded the pictures already; the skin uses them instead of reading them again.
    bool m_preloaded = false;
    // Where the mouse took hold of the window when the platform cannot move it itself.
    bool m_dragging = false;
    QPoint m_dragOffset;
};

// Loads a background or outline picture. A missing or unreadable file ends the program
// silently; false then (when the exit hook returns).
bool LoadSkinBitmap(const std::filesystem::path& path, QImage& target);

// Decodes a picture; a null image when the file is missing or cannot be decoded.
QImage ReadSkinBitmap(const std::filesystem::path& path);

// The text of the refusal: the language entry SKIN_FILE_MISSING (or its English wording when
// the language file has none) with the file's path in place of its %s.
QString MissingFileMessage(const std::filesystem::path& missing);

} // namespace kovrel::skin
