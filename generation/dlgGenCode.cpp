/*
 * Lets the user pick a template, see it in colour and say where the generated code goes. A new
 * current node or a collapse in the tree runs CheckEnabledState, which settles OK, loads the
 * preview and proposes an output path; ticks and name changes need only ApplyOKRule. The proposed
 * path follows the selection until m_nameChosen marks the name as the user's own. The name from
 * setVexaName must be there before a template is selected, as the path is built from it. OK deals
 * with unsaved edits of the template, stores the output choices in App() and checks the file name
 * before it clears m_dlgCancel and closes.
 */
#include "dlgGenCode.h"

#include "CallByName.h"
#include "CodeView.h"
#include "CodeOutput.h"
#include "FixedDialog.h"
#include "General.h"
#include "Global.h"
#include "LogError.h"
#include "MsgBox.h"
#include "SmartFieldColouring.h"
#include "Trees.h"
#include "clsApp.h"
#include "clsBoxInput.h"
#include "clsHelp.h"
#include "clsKeyedTree.h"
#include "clsMousePointer.h"
#include "clsPasteFilter.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "colTmplLibs.h"
#include "mdcTmpl.h"
#include "mdfMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// Places are given in twips, 1440 to the inch. At 96 dots an inch 15 twips make a pixel, so a
// width of 9150 comes to 610 pixels.
QRect Twips(int left, int top, int width, int height) {
    return {Global::TwipsToPixelsX(left), Global::TwipsToPixelsY(top), Global::TwipsToPixelsX(width),
            Global::TwipsToPixelsY(height)};
}

QFrame* Etched(QWidget* parent, int top) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(Twips(180, top, 9150, 30));
    return line;
}

// Both colours are read from the application's palette, because this function overwrites the box's
// own: the normal colour could not be got back from there after a call with false.
void SetBoxBackground(QLineEdit* box, bool enabled) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(enabled ? QPalette::Base : QPalette::Button));
    box->setPalette(p);
}

SFStyles Styles() {
    SFStyles s;
    const clsApp& app = App();
    s.NormalFont = app.NormalTextFont;
    s.NormalColor = Global::ColorOf(app.NormalTextColor);
    s.SFFont = app.SFTextFont;
    s.SFColor = Global::ColorOf(app.SFTextColor);
    return s;
}

// Finds the template behind a node: the library by the part of the key that names it, the template
// by the node's text. The result is null without a node, a library list or a matching library.
// libOut is filled before the template is looked up, so whenever a template comes back the library
// is set too.
std::shared_ptr<clsTmpl> TmplOf(const QTreeWidgetItem* node, std::shared_ptr<clsTmplLib>* libOut = nullptr) {
    const clsApp& app = App();
    if (!node || !app.TmplLibs)
        return nullptr;
    auto lib = app.TmplLibs->Item(General::GetDBName(clsKeyedTree::Key(node)));
    if (!lib)
        return nullptr;
    if (libOut)
        *libOut = lib;
    return lib->Tmpls()->Item(clsKeyedTree::Text(node));
}

} // namespace

dlgGenCode::dlgGenCode(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgGenCode"));
    setWindowTitle(QStringLiteral("Generate Code"));
    FixedDialog::Make(this);
    setFixedSize(Global::TwipsToPixelsX(9510), Global::TwipsToPixelsY(6795));

    lblVexa = new QLabel(QStringLiteral("Generate Code For:"), this);
    lblVexa->setObjectName(QStringLiteral("lblVexa"));
    lblVexa->setGeometry(Twips(180, 120, 9150, 520));   // two lines: the caption and the name
    lblVexa->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Etched(this, 660);

    auto* lblTmpl = new QLabel(QStringLiteral("&Select Template:"), this);
    lblTmpl->move(Global::TwipsToPixelsX(180), Global::TwipsToPixelsY(780));
    lblTmpl->adjustSize();
    tvwTmpl = new clsKeyedTree(this);
    tvwTmpl->setObjectName(QStringLiteral("tvwTmpl"));
    tvwTmpl->setGeometry(Twips(180, 1005, 4485, 2760));
    tvwTmpl->setHeaderHidden(true);
    lblTmpl->setBuddy(tvwTmpl);

    auto* fraOutput = new QGroupBox(QStringLiteral("Output Options"), this);
    fraOutput->setGeometry(Twips(4830, 900, 4485, 2865));
    const char* captions[3] = {"Quill&maker Window", "&Clipboard", "&File Name"};
    const int tops[3] = {360, 735, 1110};
    for (int i = 0; i < 3; ++i) {
        chkOutPut[i] = new QCheckBox(QString::fromUtf8(captions[i]), fraOutput);
        chkOutPut[i]->setObjectName(QStringLiteral("chkOutPut%1").arg(i));
        chkOutPut[i]->setGeometry(Twips(150, tops[i], 3900, 345));   // room for the whole caption
        connect(chkOutPut[i], &QCheckBox::clicked, this, &dlgGenCode::chkOutPut_Click);
    }
    txtName = new QLineEdit(fraOutput);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setGeometry(Twips(420, 1470, 3795, 330));
    clsBoxInput::Of(txtName).SetLimit(CodeGen::kMaxPathLength);
    txtName->setEnabled(false);
    SetBoxBackground(txtName, false);

    Etched(this, 3900);
    auto* lblPreview = new QLabel(QStringLiteral("&Preview:"), this);
    lblPreview->move(Global::TwipsToPixelsX(180), Global::TwipsToPixelsY(4020));
    lblPreview->adjustSize();
    txtTmpl = new CodeView(this);
    txtTmpl->setObjectName(QStringLiteral("txtTmpl"));
    txtTmpl->setGeometry(Twips(180, 4260, 9150, 1815));
    lblPreview->setBuddy(txtTmpl);

    const char* buttons[4] = {"OK", "Cancel", "&Help", "&Browse..."};
    const QRect places[4] = {Twips(5820, 6270, 1110, 345), Twips(7020, 6270, 1110, 345),
                             Twips(8220, 6270, 1110, 345), Twips(420, 1920, 1110, 345)};
    for (int i = 0; i < 4; ++i) {
        // Browse is a child of the output group, so its place is measured from that box; the other
        // three are placed in the dialog itself.
        cmdAct[i] = new QPushButton(QString::fromUtf8(buttons[i]), i == 3 ? static_cast<QWidget*>(fraOutput) : this);
        cmdAct[i]->setObjectName(QStringLiteral("cmdAct%1").arg(i));
        cmdAct[i]->setGeometry(places[i]);
        // An auto-default button takes over as the default when it gets the focus, and Enter would
        // then press it instead of OK.
        cmdAct[i]->setAutoDefault(false);
        connect(cmdAct[i], &QPushButton::clicked, this, [this, i] { cmdAct_Click(i); });
    }
    cmdAct[0]->setDefault(true);
    cmdAct[0]->setEnabled(false);
    cmdAct[3]->setEnabled(false);

    // Load.
    m_oHook = std::make_unique<clsPasteFilter>(txtName, General::eBoxKind::Folder);
    // Typed, pasted, dropped or deleted text makes the name the user's own; moving the caret does not.
    connect(txtName, &QLineEdit::textEdited, this, [this] { m_nameChosen = true; });
    if (QTreeWidgetItem* root = tvwTmpl->Add(QString(), QStringLiteral("Root"), QStringLiteral("Template Libraries"), 18, 18))
        root->setExpanded(true);
    txtTmpl->setTabStopDistance(Global::TwipsToPixelsX(100));
    const clsApp& app = App();
    chkOutPut[0]->setChecked(app.OutputWindow);
    chkOutPut[1]->setChecked(app.OutputClipboard);
    chkOutPut[2]->setChecked(app.OutputFile);
    // setChecked does not raise clicked, so the handler is called by hand to bring Browse, the
    // name box and OK in line with the stored choices. It needs the buttons and the tree, which
    // exist by now.
    chkOutPut_Click();
    QFont font = app.NormalTextFont;
    txtTmpl->setFont(font);
    QColor colour = Global::ColorOf(app.NormalTextColor);
    // Text in the colour of the background could not be read, so black takes its place.
    if (colour == txtTmpl->palette().color(QPalette::Base))
        colour = Qt::black;
    txtTmpl->setTextColor(colour);

    connect(tvwTmpl, &QTreeWidget::currentItemChanged, this, [this] { CheckEnabledState(); });
    connect(tvwTmpl, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* collapsed) {
        // A selection hidden by the collapse moves up to the collapsed node.
        for (QTreeWidgetItem* n = tvwTmpl->currentItem(); n; n = n->parent())
            if (n->parent() == collapsed) {
                // With a template current and the root collapsed, the loop goes up one step: the
                // template's parent is a library, the library's parent is the root, so the root
                // becomes current.
                tvwTmpl->setCurrentItem(collapsed);
                break;
            }
        CheckEnabledState();
    });
    connect(txtName, &QLineEdit::textChanged, this, [this] {
        ApplyOKRule();
    });
    txtName->installEventFilter(this);
}

dlgGenCode::~dlgGenCode() = default;

void dlgGenCode::AddTmplLibs(const colTmplLibs& libs) {
    // Built as the explorer builds its tree: libraries and templates sorted.
    for (const auto& lib : libs)
        Trees::InitTmplTrees(*lib, tvwTmpl);
}

// GetDBName cuts a key down to its library part. A library's key comes back unchanged, while a
// template's, such as "Lib|Insert", comes back as "Lib" and so differs. The root has to be ruled
// out by name.
bool dlgGenCode::IsTmplNode(const QTreeWidgetItem* node) {
    if (!node)
        return false;
    const QString key = clsKeyedTree::Key(node);
    return key != u"Root" && key != General::GetDBName(key);
}

// The name counts only with file output: Clipboard alone passes with an empty box, Clipboard and
// File with a blank one do not. The rule reads the controls afresh each time, so a handler can
// call it without saying what changed.
void dlgGenCode::ApplyOKRule() {
    const bool any = chkOutPut[0]->isChecked() || chkOutPut[1]->isChecked() || chkOutPut[2]->isChecked();
    const bool name = !chkOutPut[2]->isChecked() || !txtName->text().trimmed().isEmpty();
    const bool on = IsTmplNode(tvwTmpl->currentItem()) && any && name;
    if (cmdAct[0]->isEnabled() != on)
        cmdAct[0]->setEnabled(on);
}

void dlgGenCode::chkOutPut_Click() {
    const bool file = chkOutPut[2]->isChecked();
    cmdAct[3]->setEnabled(file);
    txtName->setEnabled(file);
    SetBoxBackground(txtName, file);
    ApplyOKRule();
}

// Without a template the preview is emptied together with the two members that describe it, so
// that selecting the same template again loads it anew. An error is logged here and does not reach
// the signal that led to the call.
void dlgGenCode::CheckEnabledState() {
    try {
        clsMousePointer busy;
        busy.SetMouse();
        ApplyOKRule();
        QTreeWidgetItem* node = tvwTmpl->currentItem();
        std::shared_ptr<clsTmplLib> lib;
        const auto tmpl = IsTmplNode(node) ? TmplOf(node, &lib) : nullptr;
        if (!tmpl) {
            m_previewed.clear();
            m_previewSFs.reset();
            txtTmpl->clear();
            return;
        }
        // The text is compared by content, the catalogue by pointer. Both matter, since the same
        // text under another catalogue has to be coloured differently.
        if (m_previewed != tmpl->Text() || m_previewSFs != lib->SFs()) {
            // Each line is coloured as it comes on view: a template of any
            // length, or a line of any length, shows at once.
            m_previewed = tmpl->Text();
            m_previewSFs = lib->SFs();
            // The colourer is set before the text, so that it is in place when the lines are first
            // shown. It runs after this method has returned and therefore holds its own share of
            // the catalogue and a copy of the styles.
            txtTmpl->setColourer([sfs = m_previewSFs, styles = Styles()](QString& shown,
                                                                        std::vector<CodeView::Run>& runs) {
                const qint32 end = qint32(shown.size()) + 1;
                for (const General::SFOccurrence& o : General::SFOccurrences(shown, sfs.get(), 0, end)) {
                    runs.push_back({o.Start, o.Length, styles.SFFont, styles.SFColor});
                    // Changing one character at a time keeps the length of the line, so the
                    // positions found for the runs still hold.
                    for (qsizetype i = o.Start; i < o.Start + o.Length && i < shown.size(); ++i)
                        shown[i] = shown[i].toUpper();
                }
            });
            txtTmpl->setText(m_previewed);
        }
        // For data object Customer and template Insert in folder C:/Code this proposes
        // "C:/Code/Customer - Insert.txt". The folder already in the box is kept; App().CodeDir
        // serves only when the box has none. Invalid characters are removed from the name alone,
        // as the folder needs its separators. setText does not raise textEdited, so m_nameChosen
        // stays false and the next template gets its own name.
        if (!m_nameChosen) {
            QString folder = General::TrimFileName(txtName->text());
            if (folder.isEmpty())
                folder = App().CodeDir;
            const QString path = folder + u'/' +
                General::RemoveInvalidCharacters(m_vexaName + QStringLiteral(" - ") + tmpl->Name() +
                                                 QStringLiteral(".txt"));
            if (txtName->text() != path)
                txtName->setText(path);
        }
    } catch (...) {
        LogError(QStringLiteral("CheckEnabledState"));
    }
}

// Looks among the open editors for unsaved edits of the selected template. Library and template
// name must both match, since two libraries can hold templates of the same name. False tells OK to
// stop: the user said no, or the save did not succeed. Without a main window or its MDI area there
// is no editor to ask about, and the result is true.
bool dlgGenCode::CheckTmplDirty() {
    bool ok = false;
    try {
        QTreeWidgetItem* node = tvwTmpl->currentItem();
        const QString tmplName = clsKeyedTree::Text(node);
        const QString libName = node && node->parent() ? clsKeyedTree::Text(node->parent()) : QString();
        ok = true;
        mdfMain* frame = App().MainForm;
        if (!frame || !frame->mdiArea)
            return ok;
        for (QMdiSubWindow* s : frame->mdiArea->subWindowList()) {
            auto* w = qobject_cast<mdcTmpl*>(s->widget());
            if (!w || !w->Tmpl() || !w->TmplLib() || !w->Dirty())
                continue;
            if (w->Tmpl()->Name() != tmplName || w->TmplLib()->Name() != libName)
                continue;
            const QString caption = s->windowTitle();
            const int answer = MsgBox(QStringLiteral("You need to save changes to Template '") + caption +
                                          QStringLiteral("' before generating code. Would you like to save '") +
                                          caption + QStringLiteral("' now?"),
                                      vbYesNo | vbQuestion);
            if (answer != vbYes)
                return false;
            ok = w->SaveTmpl();
            if (!ok)
                return false;
        }
    } catch (...) {
        LogError(QStringLiteral("dlgGenCode_CheckTmplDirty"));
    }
    return ok;
}

void dlgGenCode::cmdAct_Click(int index) {
    switch (index) {
    case 0: {
        if (!CheckTmplDirty())
            return;
        clsApp& app = App();
        // Stored before the file name is checked, so the choices are kept even when the user is
        // sent back to the name box.
        app.OutputWindow = chkOutPut[0]->isChecked();
        app.OutputClipboard = chkOutPut[1]->isChecked();
        app.OutputFile = chkOutPut[2]->isChecked();
        if (chkOutPut[2]->isChecked() && !CodeGen::IsFileValid(txtName->text())) {
            // The message said what is wrong with the name: the box is ready for another.
            txtName->setFocus(Qt::OtherFocusReason);
            txtName->selectAll();
            return;
        }
        m_dlgCancel = false;
        hide();
        done(QDialog::Accepted);
        break;
    }
    case 1: reject(); break;
    case 2:
        clsHelp::ShowContext(this, 20050, QStringLiteral(">proc"));
        break;
    case 3: {
        const QString path = CodeGen::SelectFile(QString());
        if (!path.trimmed().isEmpty()) {
            // setText does not raise textEdited, so the name is marked as the user's own by hand.
            // A blank path leaves the box and both flags as they were.
            txtName->setText(path);
            m_overwritePrompt = false;
            m_nameChosen = true;
        }
        break;
    }
    default: break;
    }
}

// The event is passed on rather than swallowed, so that the box still handles the focus itself.
bool dlgGenCode::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtName && event->type() == QEvent::FocusIn)
        General::HighLightText(txtName);
    return QDialog::eventFilter(watched, event);
}

// Cancel and the Escape key both end here; m_dlgCancel is left alone and so still reads true.
void dlgGenCode::reject() {
    hide();
    QDialog::reject();
}
