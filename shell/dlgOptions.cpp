/*
 * Builds the options dialog, fills it with the present options, and applies what the user accepts
 * as one step that is undone on failure. SetOptions runs the whole course; the dialog ends with OK
 * only once CheckFolders has found or made the three folders. ApplyOptions then takes an
 * OptionsSnapshot, writes the choices both to the application object and to the stored settings,
 * and re-fonts the open template windows. An error puts the snapshot back, re-fonts the windows
 * already done and travels on to SetOptions, which logs it.
 */
#include "dlgOptions.h"

#include "DocumentWindow.h"
#include "Err.h"
#include "FixedDialog.h"
#include "General.h"
#include "Global.h"
#include "LogError.h"
#include "MsgBox.h"
#include "RuntimeText.h"
#include "SettingKeys.h"
#include "ShowModal.h"
#include "clsApp.h"
#include "clsBoxInput.h"
#include "clsFocus.h"
#include "clsBrowseFolder.h"
#include "clsCommonDialog.h"
#include "clsLockWindow.h"
#include "clsMousePointer.h"
#include "clsNameBox.h"
#include "clsRegSettings.h"
#include "clsSettings.h"
#include "clsTip.h"
#include "mdfMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The message texts are pieces set around the folder as typed: "/x/data" in the first row gives
// "Directory '/x/data' selected as the Data Directory does not exist. ..."
struct FolderRow {
    const char* label;
    const char* browse;
    const char* browseTitle;
    const char* missing;     // after "Directory '" and the folder
    const char* unable;      // before the folder and "'."
    const SettingKey* setting;
};
// The row number is also the index into txtName and cmdBrowser, and SetOptions and ApplyOptions
// use 0, 1 and 2 for data, template and code by hand. Reordering the rows here alone would store
// folders under the wrong settings.
const FolderRow kFolders[3] = {
    {"Data Folder (Data Objects and &Workspaces):", "&Browse...",
     "Select folder to save Data Objects and Workspaces to.",
     "' selected as the Data Directory does not exist. Do you want to create it?", "Unable to create Data Directory '",
     &Settings::Options::Data},
    {"Template &Libraries Folder:", "B&rowse...", "Select folder to save Templates to.",
     "' selected as the Templated Directory does not exist. Do you want to create it?",
     "Unable to create Template Directory '", &Settings::Options::Template},
    {"Default Generated &Code Output Folder:", "Br&owse...", "Select folder to save Generated Code to.",
     "' selected as the Code Directory does not exist. Do you want to create it?", "Unable to create Code Directory '",
     &Settings::Options::Code},
};

// A static inside the function exists from its first use, so the test can be set even during
// another file's static initialisation.
dlgOptions::WindowTest& TheWindowTest() {
    static dlgOptions::WindowTest test;
    return test;
}

// A colour as the number settings keep (blue-green-red).
qint32 StoredColor(const QColor& c) { return qint32(c.red() | (c.green() << 8) | (c.blue() << 16)); }

} // namespace

// An empty function brings back the built-in check of the type.
void dlgOptions::SetTemplateWindowTest(WindowTest test) { TheWindowTest() = std::move(test); }

bool dlgOptions::IsTemplateWindow(const QObject* window) {
    if (!window)
        return false;
    // A test that is set decides alone. A window it accepts must still be a FontedWindow, or
    // Fonted raises while the options are applied.
    if (TheWindowTest())
        return TheWindowTest()(window);
    return dynamic_cast<const FontedWindow*>(window) != nullptr;
}

// The widget lists are filled in index order, and the handlers and the code that applies the
// options find their widgets by that index.
dlgOptions::dlgOptions(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgOptions"));
    setWindowTitle(QStringLiteral("Options"));
    FixedDialog::Make(this, true);

    tabOptions = new QTabWidget(this);
    tabOptions->setObjectName(QStringLiteral("tabOptions"));
    for (const char* key : {"ID_GENERAL", "ID_DIR", "ID_TEMPLATE"}) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(key));
        fraTab << page;
    }
    tabOptions->addTab(fraTab[0], QStringLiteral("&General"));
    tabOptions->addTab(fraTab[1], QStringLiteral("&Folders"));
    tabOptions->addTab(fraTab[2], QStringLiteral("&Template Editor"));

    // General.
    chkReOpen = new QCheckBox(QStringLiteral("&Open Last Workspace at Startup"), fraTab[0]);
    chkTips = new QCheckBox(QStringLiteral("&Show All Workspace Tips"), fraTab[0]);
    chkWelcome = new QCheckBox(QStringLiteral("Show &Welcome Screen at Startup"), fraTab[0]);
    auto* general = new QVBoxLayout(fraTab[0]);
    general->setContentsMargins(16, 14, 16, 14);
    general->setSpacing(14);
    general->addWidget(chkReOpen);
    general->addWidget(chkTips);
    general->addWidget(chkWelcome);
    general->addStretch(1);

    // Folders.
    auto* folders = new QGridLayout(fraTab[1]);
    folders->setContentsMargins(8, 10, 8, 10);
    folders->setVerticalSpacing(4);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kFolders[i].label), fraTab[1]);
        auto* box = new clsNameBox(General::eBoxKind::Folder, fraTab[1]);
        box->setObjectName(QStringLiteral("txtName%1").arg(i));
        clsBoxInput::Of(box).SetLimit(4095);   // the longest path the system takes
        box->setMinimumWidth(Global::TwipsToPixelsX(3705));
        // The access key in the label's text moves the focus to its box.
        label->setBuddy(box);
        auto* browse = new QPushButton(QString::fromLatin1(kFolders[i].browse), fraTab[1]);
        browse->setObjectName(QStringLiteral("cmdBrowser%1").arg(i));
        browse->setAutoDefault(false);
        // i is captured by value, since the loop variable is gone by the time of a click.
        connect(browse, &QPushButton::clicked, this, [this, i] { BrowseDir(i); });
        if (i > 0)
            folders->setRowMinimumHeight(2 * i, 14);
        // Each folder takes three grid rows: the label in 3i, box and button in 3i + 1, a gap in
        // 3i + 2. The second folder has rows 3, 4 and 5.
        folders->addWidget(label, 3 * i, 0, 1, 2);
        folders->addWidget(box, 3 * i + 1, 0);
        folders->addWidget(browse, 3 * i + 1, 1);
        if (i < 2)
            folders->setRowMinimumHeight(3 * i + 2, 12);
        lblStartUp << label;
        txtName << box;
        cmdBrowser << browse;
    }
    // Row 9 is the first one below the three folders; it takes the spare height so that they stay
    // together at the top.
    folders->setRowStretch(9, 1);

    // Template editor.
    auto* fonts = new QGridLayout(fraTab[2]);
    fonts->setContentsMargins(8, 12, 8, 12);
    fonts->setVerticalSpacing(16);
    const char* frames[2] = {"Normal Text Font Sample", "Smart Field Text Font Sample"};
    const char* selects[2] = {"&Select...", "S&elect..."};
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QGroupBox(QString::fromLatin1(frames[i]), fraTab[2]);
        frame->setObjectName(QStringLiteral("fraFont%1").arg(i));
        // The size is fixed so that a sample in a large font cannot push the page apart;
        // CenterFonts fits the sample to the frame instead.
        frame->setFixedSize(Global::TwipsToPixelsX(3735), Global::TwipsToPixelsY(1215));
        // The sample is in no layout: CenterFonts places it, and has to run again after each
        // change of its font or text.
        auto* sample = new QLabel(frame);
        sample->setObjectName(QStringLiteral("lblFont%1").arg(i));
        auto* select = new QPushButton(QString::fromLatin1(selects[i]), fraTab[2]);
        select->setObjectName(QStringLiteral("cmdSelectFont%1").arg(i));
        select->setAutoDefault(false);
        connect(select, &QPushButton::clicked, this, [this, i] { SelectFont(i); });
        fonts->addWidget(frame, i, 0);
        fonts->addWidget(select, i, 1, Qt::AlignTop);
        fraFont << frame;
        lblFont << sample;
        cmdSelectFont << select;
    }
    fonts->setRowStretch(2, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdAct0"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdAct1"));
    // Enter goes on meaning OK while the focus is on Cancel.
    cancel->setAutoDefault(false);
    cmdAct << ok << cancel;
    connect(ok, &QPushButton::clicked, this, [this] { cmdAct_Click(0); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdAct_Click(1); });
    for (QPushButton* b : cmdAct)
        b->setMinimumWidth(Global::TwipsToPixelsX(1110));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabOptions, 1);
    layout->addLayout(buttons);

    // The design size is the least: 380 by 343 pixels at 15 twips to the pixel, more where the
    // contents need it.
    const QSize design(Global::TwipsToPixelsX(5700), Global::TwipsToPixelsY(5145));
    resize(design.expandedTo(minimumSizeHint()));
    chkReOpen->setFocus();
}

// Shows a font and colour in one of the two samples. The colour is a number with red in the lowest
// byte, so pure blue is 255 << 16, or 16711680. That number is kept in m_color, because the
// palette holds only the colour drawn and could not give it back.
void dlgOptions::SetSample(int index, const QFont& font, qint32 color) {
    QLabel* label = lblFont[index];
    m_color[index] = color;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Global::ColorOf(color));
    label->setPalette(pal);
    // Font and text are set before CenterFonts, which measures the label by them.
    label->setFont(font);
    label->setText(font.family());
    CenterFonts(index);
}

// Centres the sample in its frame, calculating in twips and turning the result back into pixels.
// At 15 twips to the pixel, a frame 249 pixels wide has 3735 twips and a label of 101 pixels has
// 1515, so the left edge is (3735 - 1515) / 2 = 1110 twips, or 74 pixels.
void dlgOptions::CenterFonts(int index) {
    QLabel* label = lblFont[index];
    const QGroupBox* frame = fraFont[index];
    label->adjustSize();   // the label sizes itself to its caption
    const qint32 tx = App().TwipsPerPixelX, ty = App().TwipsPerPixelY;
    const double frameW = double(frame->width()) * tx, frameH = double(frame->height()) * ty;
    const double labelW = double(label->width()) * tx, labelH = double(label->height()) * ty;
    double left = CLng((frameW - labelW) / 2);
    double top = CLng((frameH - labelH) / 2);
    // A sample larger than the frame would get a negative position. It starts 4 pixels from the
    // left and 12 from the top at the least, and its size is cut to leave the same margin on the
    // far side: a label 300 pixels wide in the 249 pixel frame starts at 4 and is 241 wide.
    left = std::max(left, 4.0 * tx);
    top = std::max(top, 12.0 * ty);
    const double width = std::min(labelW, frameW - 8.0 * tx);
    const double height = std::min(labelH, frameH - 24.0 * ty);
    label->setGeometry(Global::TwipsToPixelsX(left), Global::TwipsToPixelsY(top), Global::TwipsToPixelsX(width),
                       Global::TwipsToPixelsY(height));
}

void dlgOptions::cmdAct_Click(int index) {
    if (index == 0) {
        // On a folder that is refused or cannot be made the dialog stays open, with what was typed
        // still in it.
        if (!CheckFolders())
            return;
        m_dlgCancel = false;
        accept();
    } else {
        reject();
    }
}

// Each folder must exist or be made. The check looks the folder up; it never
// changes the program's working folder.
bool dlgOptions::CheckFolders() {
    // The rows are settled one after the other, so a folder made for an earlier row stays on disk
    // when a later one is refused or the dialog is cancelled.
    for (int i = 0; i < 3; ++i) {
        const QString text = txtName[i]->text();
        if (QFileInfo(text.trimmed()).isDir())
            continue;
        if (MsgBox(QStringLiteral("Directory '") + text + QString::fromLatin1(kFolders[i].missing),
                   vbQuestion | vbYesNo) != vbYes)
            return false;
        // mkdir makes one level only: "/a/b/c" fails while "/a/b" does not exist. An empty text is
        // never passed to it.
        if (text.isEmpty() || !QDir().mkdir(text)) {
            MsgBox(QString::fromLatin1(kFolders[i].unable) + text + QStringLiteral("'."), vbOKOnly);
            return false;
        }
    }
    return true;
}

void dlgOptions::BrowseDir(int index) {
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);
    const QString chosen = clsBrowseFolder::BrowseForFolder(this, txtName[index]->text(),
                                                            QString::fromLatin1(kFolders[index].browseTitle));
    // An empty answer leaves the box as it was.
    if (!chosen.isEmpty())
        txtName[index]->setText(chosen);
}

void dlgOptions::SelectFont(int index) {
    try {
        mdfMain* frame = App().MainForm;
        if (!frame || !frame->cdlgMain)
            RaiseObjectNotSet(QStringLiteral("the main window's file dialog is not there"));
        // This dialog object belongs to the main window and is shared, so the font fields are set
        // afresh before ShowFont; otherwise values from an earlier use could show.
        clsCommonDialog& cd = *frame->cdlgMain;
        const QFont current = lblFont[index]->font();
        // Kept for the comparison at the end, which tells whether the user picked another colour.
        const QColor shown = Global::ColorOf(m_color[index]);
        cd.Color = shown;
        // A font that is not installed shows in the one the platform puts in
        // its place: the dialog opens on that one, as the sample draws it.
        cd.FontName = clsCommonDialog::DrawnFamily(current, lblFont[index]->text());
        cd.FontBold = current.bold();
        cd.FontItalic = current.italic();
        cd.FontSize = current.pointSizeF();
        cd.FontStrikethru = current.strikeOut();
        cd.FontUnderline = current.underline();
        cd.Flags = cdlCFScreenFonts | cdlCFEffects | cdlCFForceFontExist;
        // Makes Cancel arrive as an Err with the number CancelError. The inner catch takes just
        // that one and passes others on to be logged.
        cd.CancelError = true;
        try {
            cd.ShowFont();
        } catch (const Err& e) {
            if (e.Number() == ErrNo::CancelError)
                return;   // nothing changes
            throw;
        }
        // Starting from the current font keeps the attributes that the dialog does not offer.
        QFont chosen = current;
        chosen.setFamily(cd.FontName);
        chosen.setBold(cd.FontBold);
        chosen.setItalic(cd.FontItalic);
        // setPointSizeF needs a size above zero; otherwise the current size stays.
        if (cd.FontSize > 0)
            chosen.setPointSizeF(cd.FontSize);
        chosen.setStrikeOut(cd.FontStrikethru);
        chosen.setUnderline(cd.FontUnderline);
        // A colour left as it was keeps its number: one that follows the
        // desktop's text colour goes on following it.
        SetSample(index, chosen, cd.Color == shown ? m_color[index] : StoredColor(cd.Color));
    } catch (...) {
        LogError(QStringLiteral("dlgOptions_SelectFont"));
    }
}

namespace {

// What applying touches, kept so that a failure part-way can put it all back.
class OptionsSnapshot {
public:
    // Copies both places that applying writes to: the fields of the application object and the
    // stored settings. It must be built before the first write. A setting that ApplyOptions newly
    // learns to save has to be kept here as well, or PutBack would leave it changed.
    explicit OptionsSnapshot(clsRegSettings& store) : m_store(store) {
        clsApp& app = App();
        m_normalFont = app.NormalTextFont;
        m_sfFont = app.SFTextFont;
        m_normalColor = app.NormalTextColor;
        m_sfColor = app.SFTextColor;
        m_vexaDir = app.VexaDir;
        m_tmplDir = app.TmplDir;
        m_codeDir = app.CodeDir;
        m_reOpen = app.ReOpenWorkspace;
        for (const FontKeys* keys : {&Settings::NormalFont, &Settings::SFFont})
            for (const SettingKey* row : {&keys->Name, &keys->Bold, &keys->Italic, &keys->Size, &keys->StrikeThrough,
                                          &keys->Underline, &keys->Color})
                Keep(*row);
        for (const SettingKey* row : {&Settings::Options::Data, &Settings::Options::Template, &Settings::Options::Code,
                                      &Settings::Options::Open, &Settings::Tips::Welcome})
            Keep(*row);
        // Tips count from 1 to clsTip::Count. They are kept one by one because ResetTips acts on
        // the tips together and their single states would be lost.
        for (qint32 n = 1; n <= clsTip::Count; ++n)
            Keep(QStringLiteral("TIPS"), clsTip::Name(n));
    }

    // The fields in memory come first, so they are back even when writing a setting throws. Such
    // an error ends the loop, and the settings after it are not restored.
    void PutBack() {
        clsApp& app = App();
        app.NormalTextFont = m_normalFont;
        app.SFTextFont = m_sfFont;
        app.NormalTextColor = m_normalColor;
        app.SFTextColor = m_sfColor;
        app.VexaDir = m_vexaDir;
        app.TmplDir = m_tmplDir;
        app.CodeDir = m_codeDir;
        app.ReOpenWorkspace = m_reOpen;
        for (const Kept& k : m_kept) {
            // A key that was absent is deleted again rather than stored empty, so that readers get
            // their default as before.
            if (k.present)
                m_store.SaveSetting(k.section, k.key, k.value);
            else
                m_store.DeleteSetting(k.section, k.key);
        }
    }

private:
    struct Kept {
        QString section, key, value;
        bool present;
    };
    void Keep(const SettingKey& row) { Keep(row.Section(), row.Key()); }
    void Keep(const QString& section, const QString& key) {
        // No stored text holds this, so it tells an absent key from an empty one.
        static const QString absent = QStringLiteral("\x01absent\x01");
        const QString value = m_store.GetSetting(section, key, absent);
        m_kept.append({section, key, value, value != absent});
    }

    clsRegSettings& m_store;
    QFont m_normalFont, m_sfFont;
    qint32 m_normalColor = 0, m_sfColor = 0;
    QString m_vexaDir, m_tmplDir, m_codeDir;
    bool m_reOpen = false;
    QList<Kept> m_kept;
};

// Stores a font as separate settings. The size goes in as text with a point whatever the locale,
// 10.5 as "10.5"; the colour comes separately, since a QFont has none.
void SaveFont(clsSettings& settings, const FontKeys& keys, const QFont& font, qint32 color) {
    settings.SaveText(keys.Name, font.family());
    settings.SaveFlag(keys.Bold, font.bold());
    settings.SaveFlag(keys.Italic, font.italic());
    settings.SaveText(keys.Size, QString::number(font.pointSizeF()));
    settings.SaveFlag(keys.StrikeThrough, font.strikeOut());
    settings.SaveFlag(keys.Underline, font.underline());
    settings.SaveNumber(keys.Color, color);
}

// The template editor windows open now.
QList<QPointer<QObject>> TemplateWindows() {
    // Guarded pointers in a list of its own: a window that closes during the re-fonting turns null
    // here and does not disturb the loop over the others.
    QList<QPointer<QObject>> out;
    mdfMain* frame = App().MainForm;
    if (!frame || !frame->mdiArea)
        return out;
    // A subwindow may have no widget; IsTemplateWindow answers false for null.
    for (QMdiSubWindow* sub : frame->mdiArea->subWindowList())
        if (QWidget* w = sub->widget(); dlgOptions::IsTemplateWindow(w))
            out << QPointer<QObject>(w);
    return out;
}

// Gives a template window the program's present fonts, colours its whole
// text again in them, and then gives back its changed flag as it was before,
// since the redraw is no change of the user's.
void ReFont(FontedWindow& window, bool dirty) {
    window.InitFonts();
    window.ColorCode(0, window.TextLength());
    window.setDirty(dirty);
}

// Gives a reference or raises, so callers need no check. It raises for null as well, which is why
// they test the guarded pointer first.
FontedWindow& Fonted(QObject* window) {
    auto* fonted = dynamic_cast<FontedWindow*>(window);
    if (!fonted)
        Raise(ErrNo::NotSupported);
    return *fonted;
}

// Holds the main frame's drawing for the re-fonting, and lets it go however it ends.
class FrameLock {
public:
    // Holds its own share of the lock object, so the destructor releases the one that was locked
    // even if the application's pointer changes meanwhile. Without a lock object both ends do
    // nothing.
    FrameLock() : m_lock(App().WindowLock) {
        if (m_lock)
            m_lock->LockWindow(App().MainForm);
    }
    ~FrameLock() {
        if (m_lock)
            m_lock->UnLockWindow();
    }
    FrameLock(const FrameLock&) = delete;
    FrameLock& operator=(const FrameLock&) = delete;

private:
    std::shared_ptr<clsLockWindow> m_lock;
};

// Carries out the accepted choices, or leaves the options as they were and throws.
void ApplyOptions(dlgOptions& dlg) {
    clsApp& app = App();
    // Tested before anything else, because the next lines dereference the settings.
    if (!app.RegSettings || !app.TipList)
        RaiseObjectNotSet(QStringLiteral("the settings or the tips are not loaded"));
    clsRegSettings& store = *app.RegSettings;
    clsSettings settings(app.RegSettings, QString());
    // Stands outside the try so that the catch can reach it. If taking it fails, nothing has been
    // changed yet.
    OptionsSnapshot before(store);
    QList<std::pair<QPointer<QObject>, bool>> refonted;   // with its flag from before
    try {
        app.NormalTextColor = dlg.SampleColor(0);
        app.NormalTextFont = dlg.lblFont[0]->font();
        SaveFont(settings, Settings::NormalFont, app.NormalTextFont, app.NormalTextColor);
        app.SFTextColor = dlg.SampleColor(1);
        app.SFTextFont = dlg.lblFont[1]->font();
        SaveFont(settings, Settings::SFFont, app.SFTextFont, app.SFTextColor);

        const QString data = dlg.txtName[0]->text(), tmpl = dlg.txtName[1]->text(), code = dlg.txtName[2]->text();
        settings.SaveText(Settings::Options::Data, data);
        settings.SaveText(Settings::Options::Template, tmpl);
        settings.SaveText(Settings::Options::Code, code);
        app.VexaDir = data;
        app.TmplDir = tmpl;
        app.CodeDir = code;

        // With the box ticked, the tips are reset to show. Unticked, they are reset only if all of
        // them were showing; a user who had turned off just some of them keeps that mixture.
        if (dlg.chkTips->isChecked())
            app.TipList->ResetTips(true);
        else if (app.TipList->ShowAllTips())
            app.TipList->ResetTips(false);

        settings.SaveText(Settings::Tips::Welcome, dlg.chkWelcome->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        app.ReOpenWorkspace = dlg.chkReOpen->isChecked();
        settings.SaveFlag(Settings::Options::Open, app.ReOpenWorkspace);

        // Declared inside the try, so unwinding releases this lock before the catch below takes
        // its own.
        FrameLock lock;
        for (const QPointer<QObject>& w : TemplateWindows()) {
            if (!w)
                continue;
            const bool dirty = Fonted(w).Dirty();
            // Noted before the re-fonting, so that a window failing half-way is among those put
            // back. The flag is read first because colouring the text may set it.
            refonted.append({w, dirty});
            ReFont(Fonted(w), dirty);
        }
    } catch (...) {
        // Nothing of it stays: the settings, the copies and the windows
        // already re-fonted go back to what they were. What cannot be put
        // back is said as well, so that the user learns which window or
        // setting holds what the options no longer do.
        try {
            // The old fonts have to be back in the application object before the windows are drawn
            // again, since ReFont uses the fonts found there. The try of its own lets the windows
            // have their turn even if a setting fails.
            before.PutBack();
        } catch (...) {
            LogError(QStringLiteral("SetOptions"));
        }
        FrameLock lock;
        for (const auto& [w, dirty] : refonted) {
            // One try for each window, so a failure in one does not keep the rest from being
            // restored.
            try {
                if (w)
                    ReFont(Fonted(w), dirty);
            } catch (...) {
                LogError(QStringLiteral("SetOptions"));
            }
        }
        // Passes on the error that stopped the applying; those caught while putting things back
        // have only been logged.
        throw;
    }
}

} // namespace

namespace General {

// Runs the options dialog from start to finish. Errors are logged here and do not reach the
// caller.
void SetOptions() {
    // Noted before the dialog takes the focus, and guarded, since the control may be gone by the
    // end.
    QPointer<QWidget> focus = clsFocus::Control();
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);
    try {
        clsApp& app = App();
        if (!app.RegSettings || !app.TipList)
            RaiseObjectNotSet(QStringLiteral("the settings or the tips are not loaded"));
        clsSettings settings(app.RegSettings, QStringLiteral("SetOptions"));
        dlgOptions dlg(app.MainForm);
        dlg.chkReOpen->setChecked(app.ReOpenWorkspace);
        dlg.SetSample(0, app.NormalTextFont, app.NormalTextColor);
        dlg.SetSample(1, app.SFTextFont, app.SFTextColor);
        dlg.txtName[0]->setText(settings.Text(Settings::Options::Data));
        dlg.txtName[1]->setText(settings.Text(Settings::Options::Template));
        dlg.txtName[2]->setText(settings.Text(Settings::Options::Code));
        dlg.chkTips->setChecked(app.TipList->ShowAllTips());
        // Stored as text "1" or "0" and read as a number; anything but exactly 1 leaves the box
        // clear.
        dlg.chkWelcome->setChecked(settings.Decimal(Settings::Tips::Welcome) == 1.0);

        // The busy pointer covers the filling and the applying, but must be off while the user
        // works in the dialog.
        pointer.RestoreMouse();
        ShowModal(dlg);
        pointer.SetMouse(vbHourglass);
        RefreshMain();
        // The closed dialog still owns its widgets until the end of this block, and ApplyOptions
        // reads the choices out of them.
        if (!dlg.DlgCancel())
            ApplyOptions(dlg);
    } catch (...) {
        LogError(QStringLiteral("SetOptions"));
    }
    // Placed after the try, so the focus goes back after OK, Cancel and a logged error alike. The
    // window is activated first, because a control gets the keys only in the active window.
    if (focus) {
        focus->activateWindow();
        focus->setFocus();
    }
}

} // namespace General
