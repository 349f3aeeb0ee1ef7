#include "dlgReplace.h"

#include "FindDialogs.h"
#include "FixedDialog.h"
#include "General.h"
#include "LogError.h"
#include "MsgBox.h"
#include "ReplaceAllRun.h"
#include "clsApp.h"
#include "clsFind.h"
#include "clsLockWindow.h"
#include "clsMousePointer.h"
#include "clsPulse.h"
#include "clsTextBox.h"
#include "clsTmplLib.h"
#include "colSFs.h"
#include "mdcTmpl.h"
#include "mdfMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

clsFind* Finder() { return App().Finder.get(); }

// Every press ends with the recent lists free to be saved again, also after a failure.
class ReleaseMRUHold {
public:
    ~ReleaseMRUHold() {
        if (clsFind* finder = Finder())
            finder->setHoldMRUUpdate(false);
    }
};

// Find Next and Replace put their texts at the top of the lists once per press.
class HoldMRU {
public:
    HoldMRU() {
        if (clsFind* finder = Finder())
            finder->setHoldMRUUpdate(true);
    }
};

// Search messages are off for the duration of a Replace All run.
class NoPrompt {
public:
    explicit NoPrompt(clsFind& finder) : m_finder(finder) { m_finder.setDoPrompt(false); }
    ~NoPrompt() { m_finder.setDoPrompt(true); }
    NoPrompt(const NoPrompt&) = delete;
    NoPrompt& operator=(const NoPrompt&) = delete;

private:
    clsFind& m_finder;
};

} // namespace

dlgReplace::dlgReplace(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Replace"));
    FixedDialog::Make(this);

    QLabel* label[2] = {new QLabel(QStringLiteral("&Find What:"), this),
                        new QLabel(QStringLiteral("R&eplace With:"), this)};
    for (int i = 0; i < 2; ++i) {
        cboFind[i] = FindDialogs::SearchCombo(this);
        label[i]->setBuddy(cboFind[i]);
    }
    QGroupBox* frame = FindDialogs::OptionsFrame(this, chkFind);
    const char* captions[4] = {"Find &Next", "Cancel", "&Replace", "Replace &All"};
    for (int i = 0; i < 4; ++i) {
        cmdAct[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAct[i]->setEnabled(i == 1);
        connect(cmdAct[i], &QPushButton::clicked, this, [this, i] { cmdAct_Click(i); });
    }
    cmdAct[0]->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label[0], 0, 0);
    grid->addWidget(cboFind[0], 1, 0);
    grid->addWidget(label[1], 2, 0);
    grid->addWidget(cboFind[1], 3, 0);
    grid->addWidget(frame, 4, 0, 3, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(cmdAct[0], 1, 1);
    grid->addWidget(cmdAct[1], 2, 1, 2, 1, Qt::AlignTop);
    grid->addWidget(cmdAct[2], 4, 1);
    grid->addWidget(cmdAct[3], 5, 1);
    grid->setRowStretch(6, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    for (QComboBox* combo : cboFind) {
        connect(combo, &QComboBox::editTextChanged, this, &dlgReplace::TextChanged);
        // The combo box takes the focus and hands it to its line edit itself,
        // past the edit's filters: both are watched.
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
    }
    Form_Load();
}

void dlgReplace::Form_Load() {
    clsFind* finder = Finder();
    if (!finder)
        return;
    chkFind[0]->setChecked(finder->FindMode() == 0);
    chkFind[1]->setChecked(finder->FindWord());
    finder->LoadMRU(cboFind[0], QStringLiteral("FIND"));
    finder->LoadMRU(cboFind[1], QStringLiteral("REPLACE"));
    cboFind[1]->setEditText(QString());
    FindDialogs::Preset(cboFind[0], finder->FindControl());
    // A region left open by an earlier search would cut Replace All short.
    finder->setAnchorPos(0);
    finder->setFoundOne(false);
    SetButtons();
}

// Find Next needs a target and a search text; Replace and Replace All also
// need the target to be a template editor's box.
void dlgReplace::SetButtons() {
    const clsFind* finder = Finder();
    const bool canFind = finder && finder->FindControl() && !cboFind[0]->currentText().isEmpty();
    const bool canReplace = canFind && FindDialogs::TmplOf(finder->FindControl());
    cmdAct[0]->setEnabled(canFind);
    cmdAct[2]->setEnabled(canReplace);
    cmdAct[3]->setEnabled(canReplace);
}

void dlgReplace::TextChanged() {
    if (clsFind* finder = Finder()) {
        finder->setAnchorPos(0);
        finder->setFoundOne(false);
    }
    SetButtons();
}

void dlgReplace::cmdAct_Click(int index) {
    const ReleaseMRUHold release;
    try {
        switch (index) {
        case 0: FindNextPress(); break;
        case 1: close(); break;
        case 2: ReplacePress(); break;
        case 3: ReplaceAllPress(); break;
        default: break;
        }
    } catch (...) {
        LogError(QStringLiteral("dlgReplace_cmdAct_Click"));
    }
}

void dlgReplace::SaveLists() {
    clsFind* finder = Finder();
    finder->SaveMRU(cboFind[0], QStringLiteral("FIND"));
    finder->SaveMRU(cboFind[1], QStringLiteral("REPLACE"));
}

void dlgReplace::TakeOptions() {
    clsFind* finder = Finder();
    finder->setFindStr(cboFind[0]->currentText());
    finder->setFindMode(chkFind[0]->isChecked() ? 0 : 1);
    finder->setFindWord(chkFind[1]->isChecked());
}

void dlgReplace::FindNextPress() {
    clsFind* finder = Finder();
    if (!finder)
        return;
    SaveLists();
    TakeOptions();
    if (!finder->FindStr().isEmpty())
        finder->FindNext();
}

// Replaces the selection when it is the search text, then selects the next
// hit; true when it replaced.
bool dlgReplace::ReplacePress() {
    const ReleaseMRUHold release;
    clsFind* finder = Finder();
    if (!finder)
        return false;
    clsTextBox* box = finder->FindControl();
    mdcTmpl* window = FindDialogs::TmplOf(box);
    if (!window)
        return false;
    SaveLists();
    const Qt::CaseSensitivity cs = chkFind[0]->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool equal = box->SelText().compare(cboFind[0]->currentText(), cs) == 0 && box->SelLength() > 0;
    const HoldMRU hold;
    if (!equal) {
        FindNextPress();
        return false;
    }
    window->setHoldEditStatus(true);
    window->ReplaceText(cboFind[1]->currentText());
    FindNextPress();
    window->setHoldEditStatus(false);
    return true;
}

// The run of Replace presses from the first hit on, worked out on the text
// and made in one change of it: the same text, count and search region, one
// entry of the undo buffer, with the text read and laid out once instead of
// once a hit. The text is worked out on a thread of its own while the window
// goes on answering; in a big text the new one goes in beside the box a part
// at a time. Esc stops the run until the new text is in: then the text, the
// selection and the undo buffer are as they were, and nothing is said.
void dlgReplace::ReplaceAllPress() {
    clsFind* finder = Finder();
    if (!finder)
        return;
    clsTextBox* box = finder->FindControl();
    mdcTmpl* window = FindDialogs::TmplOf(box);
    if (!window)
        return;
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);
    // The busy pointer shows, and what waits to be painted is, before the work.
    clsPulse::Restart();
    clsPulse::Beat();
    SaveLists();
    const HoldMRU hold;
    qint32 count = 0;
    bool stopped = false;
    {
        const NoPrompt quiet(*finder);
        finder->setAnchorPos(0);
        finder->setFoundOne(false);
        const qint32 caret = box->SelStart();
        const qint32 selected = box->SelLength();
        box->setSelStart(0);
        // Find Next from the start of the text, which is read once for it and
        // the run, beside the window.
        TakeOptions();
        const QString text = window->Box()->TextAside();
        if (!finder->FindStr().isEmpty())
            finder->FindNextFrom(text, 1);
        if (box->SelLength() > 0) {
            const auto& lib = window->TmplLib();
            const std::shared_ptr<colSFs> sfs = lib ? lib->SFs() : nullptr;
            const qint32 first = box->SelStart();
            const QString with = cboFind[1]->currentText();
            ReplaceAllRun::Plan plan;
            const auto work = [&] { plan = ReplaceAllRun::Make(text, first, *finder, with, sfs.get()); };
            stopped = !clsPulse::RunStoppable([&] { clsPulse::RunAside(work); });
            if (!stopped) {
                const clsLockWindow lock(App().MainForm);
                stopped = !window->ReplaceAllText(plan, caret);
                if (!stopped) {
                    count = static_cast<qint32>(plan.Steps.size());
                    // The run's last search, behind the last new text: it finds
                    // nothing more there and comes round to the region's first hit.
                    finder->FindNextFrom(plan.Text, plan.Caret + 1);
                }
            }
        }
        box->setSelStart(caret);
        if (stopped) {
            box->setSelLength(selected);
            finder->setAnchorPos(0);
            finder->setFoundOne(false);
        }
    }
    if (!stopped)
        MsgBox(count == 1 ? QStringLiteral("1 replacement made.") : QStringLiteral("%1 replacements made.").arg(count),
               vbInformation);
}

void dlgReplace::done(int r) {
    QDialog::done(r);
    FindDialogs::ReturnFocus();
}

bool dlgReplace::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        SetButtons();
    return QDialog::event(e);
}

bool dlgReplace::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        for (QComboBox* combo : cboFind)
            if (watched == combo || watched == combo->lineEdit())
                General::HighLightText(combo);
    return QDialog::eventFilter(watched, e);
}
