/*
 * Holds the tips in a fixed table and shows them, or any other message, in dlgTip. Row turns a tip
 * number into its settings row and is the range check for the lookups by number. ShowTip reads the
 * flag, runs the dialog and stores the user's tick; ShowTipMsg uses the same dialog without
 * touching the settings. Both log whatever is thrown, so a failing tip does not interrupt the work
 * that led to it.
 */
#include "clsTip.h"

#include "Err.h"
#include "LogError.h"
#include "SettingKeys.h"
#include "ShowModal.h"
#include "clsApp.h"
#include "clsRegSettings.h"
#include "dlgTip.h"
#include "mdfMain.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QTextEdit>

namespace {

// A tip's place in kTips is its number less one. Moving an entry changes which tip a number shows,
// while the stored flag stays with the row's key.
struct TipEntry {
    const SettingKey* row;
    const char* message;
};

// "\r\n\r\n" is the empty line between paragraphs.
const TipEntry kTips[clsTip::Count] = {
    {&Settings::Tips::NewWorkspace,
     "Quillmaker has created a new Workspace.\r\n\r\n"
     "To begin work you need to add a Data Object Library, Template Library, and a Database to your new workspace.\r\n\r\n"
     "To add Libraries and Databases select from the File/Add menu."},
    {&Settings::Tips::NewDataObjectLibrary,
     "There are two ways to fill your new Data Object Library:\r\n\r\n"
     "1. Create new Data Objects by selecting New Data Object from the Library menu.\r\n\r\n"
     "2. Add existing Data Objects to this library by selecting Add Data Object from the Library menu."},
    {&Settings::Tips::NewTemplateLibrary,
     "There are two ways to fill your new Template Library:\r\n\r\n"
     "1. Create new Templates by selecting New Template from the Library menu.\r\n\r\n"
     "2. Add existing Templates to this library by selecting Add Template from the Library menu."},
    {&Settings::Tips::NewDataObject,
     "To add fields to your new Data Object you should drag and drop them from the Databases Tab in the Workspace "
     "Explorer."},
    {&Settings::Tips::NewTemplate,
     "To enter a Smart Field while editing your new Template simply type % to see a complete list of available Smart "
     "Fields. Then select the Smart Field you want."},
};

// Fetched from the application at each use, so no reference is kept from one call to the next.
clsRegSettings& Store() {
    clsRegSettings* store = App().RegSettings.get();
    if (!store)
        RaiseObjectNotSet(QStringLiteral("the settings are not loaded"));
    return *store;
}

// The arrow while a tip shows, in place of a caller's hourglass.
class ArrowPointer {
public:
    // Qt stacks override cursors: this pushes the arrow and the destructor pops it, which brings
    // the caller's hourglass back. A copy would pop twice.
    ArrowPointer() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowPointer() { QGuiApplication::restoreOverrideCursor(); }
    ArrowPointer(const ArrowPointer&) = delete;
    ArrowPointer& operator=(const ArrowPointer&) = delete;
};

} // namespace

const SettingKey& clsTip::Row(qint32 n) {
    // Tip 5 is entry 4; 0 and 6 raise.
    if (n < 1 || n > Count)
        Raise(ErrNo::Subscript, Err::StandardDescription(ErrNo::Subscript) + QStringLiteral(": tip %1").arg(n));
    return *kTips[n - 1].row;
}

QString clsTip::Name(qint32 n) { return Row(n).Key(); }

QString clsTip::Message(qint32 n) {
    // Called for its range check alone, before the table is indexed.
    Row(n);
    return QString::fromLatin1(kTips[n - 1].message);
}

bool clsTip::IsOn(qint32 n, const QString& reportAs) {
    const SettingKey& row = Row(n);
    clsRegSettings& store = Store();
    try {
        return store.GetFlag(row.Section(), row.Key(), row.Default());
    } catch (const Err&) {
        // The set is shared by both callers of IsOn, so a bad flag is logged under the name of
        // whichever meets it first. The answer is off even where the row's default is on.
        if (!m_reported.contains(n)) {
            m_reported.insert(n);
            LogError(reportAs);
        }
        return false;
    }
}

// Each save writes the settings file unless the caller holds a batch.
void clsTip::ResetTips(bool flag) {
    for (qint32 n = 1; n <= Count; ++n)
        Store().SaveSetting(Row(n).Section(), Row(n).Key(), clsRegSettings::FlagText(flag));
}

// Stops at the first tip that is off, so a malformed flag after it is not reported by this call.
bool clsTip::ShowAllTips() {
    for (qint32 n = 1; n <= Count; ++n)
        if (!IsOn(n, QStringLiteral("SetOptions")))
            return false;
    return true;
}

void clsTip::ShowTip(qint32 n) {
    try {
        if (!IsOn(n, QStringLiteral("ShowTip")))
            return;
        dlgTip dlg(App().MainForm);
        dlg.setWindowTitle(Name(n) + QStringLiteral(" Tip"));
        dlg.lblTipText->setText(Message(n));
        ArrowPointer arrow;
        // The dialog object outlives its closing, so the check box can still be read. The "0"
        // stored then reads as off, like the "False" that ResetTips writes.
        ShowModal(dlg);
        // The tick counts however the dialog was closed, OK or close box.
        if (dlg.chkShowAgain->isChecked())
            Store().SaveSetting(Row(n).Section(), Row(n).Key(), QStringLiteral("0"));
    } catch (...) {
        LogError(QStringLiteral("ShowTip"));
    }
}

void clsTip::ShowTipMsg(const QString& caption, const QString& header, const QString& message) {
    try {
        dlgTip dlg(App().MainForm);
        dlg.setWindowTitle(caption);
        dlg.lblHeader->setText(header);
        // 325 characters still go to the label; 326 go to the text box. Just one of the two is
        // left visible.
        const bool longText = message.size() > 325;
        if (longText)
            dlg.txtTip->setPlainText(message);
        else
            dlg.lblTipText->setText(message);
        dlg.txtTip->setVisible(longText);
        dlg.lblTipText->setVisible(!longText);
        // A free message has no flag that a tick could turn off.
        dlg.chkShowAgain->hide();
        ArrowPointer arrow;
        ShowModal(dlg);
    } catch (...) {
        LogError(QStringLiteral("ShowTipMsg"));
    }
}
