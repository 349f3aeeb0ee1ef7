/*
 * Edits the translations of one smart field at a time in 40 text boxes, half on each of two tab
 * pages. Choosing a name in the combo box fills labels and boxes from the loaded collection;
 * saving copies the boxes back into that collection and then has the field written. The index of
 * the entry on show is kept apart from the combo box's own, so that a change of selection can
 * still ask about, save or return to the previous entry. Whatever would replace or close the shown
 * entry first goes through the check for unsaved edits, and deletion clears the dirty flag
 * instead.
 */
#include "dlgDataTypeTrans.h"

#include "Err.h"
#include "FixedDialog.h"
#include "General.h"
#include "Global.h"
#include "LogError.h"
#include "MsgBox.h"
#include "clsBoxInput.h"
#include "clsHelp.h"
#include "clsMousePointer.h"
#include "clsSFDataTranEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The data types as the smart-field database is expected to hold them, in
// the order the slots show them.
const char* const kDesignTypes[dlgDataTypeTrans::kSlots] = {
    "binary(#):", "bit:",       "char(#):",      "datetime:",    "decimal:",   "float:",     "image:",
    "int:",       "money:",     "numeric:",      "real:",        "smalldatetime:", "smallint:", "smallmoney:",
    "sysname:",   "text:",      "timestamp:",    "tinyint:",     "varbinary(#):", "varchar(#):", "dbBigInt:",
    "dbBinary:",  "dbBoolean:", "dbByte:",       "dbChar:",      "dbCurrency:", "dbDate:",   "dbDecimal:",
    "dbDouble:",  "dbFloat:",   "dbInteger:",    "dbLong:",      "dbLongBinary:", "dbMemo:",  "dbNumeric:",
    "dbSingle:",  "dbText:",    "dbTime:",       "dbTimeStamp:", "dbVarBinary:"};

constexpr qint32 kHelpContext = 40010;

} // namespace

dlgDataTypeTrans::dlgDataTypeTrans(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgDataTypeTrans"));
    setWindowTitle(QStringLiteral("Data Type Translations"));
    FixedDialog::Make(this);
    setModal(true);

    lblSFName = new QLabel(QStringLiteral("Smart &Field Name:"), this);
    cboSF = new QComboBox(this);
    cboSF->setObjectName(QStringLiteral("cboSF"));
    cboSF->setEditable(false);
    // The names come from the smart-field database, a file of any content: the
    // list takes the width the dialog gives it, and no name widens the dialog.
    cboSF->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lblSFName->setBuddy(cboSF);

    tabDataTypeTrans = new QTabWidget(this);
    tabDataTypeTrans->setObjectName(QStringLiteral("tabDataTypeTrans"));
    const QString tabCaptions[2] = {QStringLiteral("&ODBC Databases"), QStringLiteral("&Access Databases")};
    const qint32 pageHelp[2] = {10020, 10030};
    for (int page = 0; page < 2; ++page) {
        fraTab[page] = new QFrame;
        fraTab[page]->setFrameShape(QFrame::NoFrame);
        auto* grid = new QGridLayout(fraTab[page]);
        for (int k = 0; k < 20; ++k) {
            // Slots 0 to 19 belong to the first page and 20 to 39 to the second, each page in two
            // columns of ten label and box pairs. Slot 33, for example, is k = 13 on page 1: 13 is
            // not below 10, so its label goes to grid column 2, row 3, and its box to column 3.
            const int s = page * 20 + k;
            const int column = (s % 20) < 10 ? 0 : 2;
            const int row = s % 10;
            lblDataTypeTrans[s] = new QLabel(QString::fromLatin1(kDesignTypes[s]), fraTab[page]);
            lblDataTypeTrans[s]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            txtDataTypeTrans[s] = new QLineEdit(fraTab[page]);
            txtDataTypeTrans[s]->setObjectName(QStringLiteral("txtDataTypeTrans%1").arg(s));
            clsBoxInput::Of(txtDataTypeTrans[s]).SetLimit(255);
            txtDataTypeTrans[s]->setMinimumWidth(Global::TwipsToPixelsX(2025));
            lblDataTypeTrans[s]->setBuddy(txtDataTypeTrans[s]);
            grid->addWidget(lblDataTypeTrans[s], row, column);
            grid->addWidget(txtDataTypeTrans[s], row, column + 1);
            // textChanged also fires when code sets the text, so filling the boxes raises the flag
            // as typing does. Code that loads a field must clear it afterwards.
            connect(txtDataTypeTrans[s], &QLineEdit::textChanged, this, [this] { m_transDirty = true; });
            txtDataTypeTrans[s]->installEventFilter(this);
        }
        tabDataTypeTrans->addTab(fraTab[page], tabCaptions[page]);
        clsHelp::SetHelpContext(fraTab[page], pageHelp[page]);
    }
    clsHelp::SetHelpContext(tabDataTypeTrans, pageHelp[0]);
    // The tab widget carries the help context of the page on show. The array is captured by value
    // because the local one is gone once the constructor returns.
    connect(tabDataTypeTrans, &QTabWidget::currentChanged, this, [this, pageHelp](int index) {
        if (index == 0 || index == 1)
            clsHelp::SetHelpContext(tabDataTypeTrans, pageHelp[index]);
    });

    const QString captions[5] = {QStringLiteral("&Close"), QStringLiteral("&New"), QStringLiteral("&Save"),
                                 QStringLiteral("&Delete"), QStringLiteral("&Help")};
    auto* buttons = new QVBoxLayout;
    for (int i = 0; i < 5; ++i) {
        cmdAct[i] = new QPushButton(captions[i], this);
        cmdAct[i]->setObjectName(QStringLiteral("cmdAct%1").arg(i));
        // Without this a QDialog makes its push buttons auto-default, and Enter in a text box
        // would press one of them.
        cmdAct[i]->setAutoDefault(false);
        buttons->addWidget(cmdAct[i]);
        connect(cmdAct[i], &QPushButton::clicked, this, [this, i] { cmdAct_Click(i); });
    }
    buttons->addStretch();
    // Save and Delete stay off until a field is chosen; cboSF_Click switches them on.
    cmdAct[2]->setEnabled(false);
    cmdAct[3]->setEnabled(false);

    auto* left = new QVBoxLayout;
    left->addWidget(lblSFName);
    left->addWidget(cboSF);
    left->addWidget(tabDataTypeTrans);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(cboSF, &QComboBox::currentIndexChanged, this, [this] { cboSF_Click(); });

    // Loading: the custom smart fields, no field shown.
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    SFEdit = std::make_unique<clsSFDataTranEdit>();
    SFEdit->LoadDataTrans();
    QStringList names;
    for (const auto& sf : *SFEdit->SFs())
        names << sf->Name();
    names.sort(Qt::CaseInsensitive);
    {
        // Adding items to an empty combo box selects the first one. The blocker keeps that from
        // loading a field, and the index is put back to -1 so that the dialog opens with nothing
        // chosen.
        const QSignalBlocker block(cboSF);
        cboSF->addItems(names);
        cboSF->setCurrentIndex(-1);
    }
    // New boxes start enabled, so this call does pass the early return in EnableDataTrans and
    // greys all of them.
    EnableDataTrans(false);
    m_curIndex = -1;
    m_transDirty = false;
}

dlgDataTypeTrans::~dlgDataTypeTrans() = default;

// Names the entry whose translations are in the boxes, which during a change of selection is not
// the combo box's current one. An index outside the list gives an empty string.
QString dlgDataTypeTrans::CurName() const { return cboSF->itemText(m_curIndex); }

void dlgDataTypeTrans::EnableDataTrans(bool enabled) {
    // The first box stands for all of them, since they are only switched together here. A box
    // enabled or disabled on its own elsewhere would break this test.
    if (txtDataTypeTrans[0]->isEnabled() == enabled)
        return;
    for (QLineEdit* box : txtDataTypeTrans) {
        box->setEnabled(enabled);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, palette().color(enabled ? QPalette::Base : QPalette::Button));
        box->setPalette(p);
    }
}

// Runs on every change of the combo box's index that is not blocked, by the user or by code.
// m_curIndex moves to the new entry only after all its translations are in the boxes.
void dlgDataTypeTrans::cboSF_Click() {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        const int index = cboSF->currentIndex();
        // Selecting the entry already on show must not reload it, as that would overwrite its
        // unsaved edits. Callers that need a load set m_curIndex to -2 first, which equals no
        // combo box index.
        if (index == m_curIndex)
            return;
        if (index == -1) {
            m_curIndex = -1;
            cmdAct[3]->setEnabled(false);
            cmdAct[2]->setEnabled(false);
            EnableDataTrans(false);
            return;
        }
        cmdAct[3]->setEnabled(true);
        cmdAct[2]->setEnabled(true);
        // This has to come before the boxes are refilled: saving reads the boxes and CurName, and
        // both still belong to the previous entry here.
        if (CheckDirty() == eCheckDirty::Cancelled) {
            // On Cancel the selection goes back to the entry whose edits are still in the boxes,
            // blocked so that this does not run the handler again.
            const QSignalBlocker block(cboSF);
            cboSF->setCurrentIndex(m_curIndex);
            return;
        }
        const auto sf = SFEdit->SFs()->Item(cboSF->itemText(index));
        if (!sf || !sf->DataTrans())
            Raise(ErrNo::InvalidArgument, QStringLiteral("There is no smart field '%1'.").arg(cboSF->itemText(index)));
        // Each page has its own next free slot, and types go in by the order of the collection.
        // The types "int:", "dbText:" and "bit:" would land in slots 0, 20 and 1.
        int odbc = 0, access = 20;
        for (const auto& tran : *sf->DataTrans()) {
            int& slot = tran->DataType().startsWith(QLatin1String("db")) ? access : odbc;
            // The reference tells which counter is in use: ODBC types must stay below slot 20 and
            // Access types below 40. One type too many raises an error instead of running into the
            // other page or past the arrays.
            if (slot >= (&slot == &odbc ? 20 : kSlots))
                Raise(ErrNo::Subscript);
            lblDataTypeTrans[slot]->setText(tran->DataType());
            txtDataTypeTrans[slot]->setText(tran->Translation());
            ++slot;
        }
        // Filling the boxes has just set the flag, so it is cleared after the loop, not before.
        m_transDirty = false;
        m_curIndex = index;
        EnableDataTrans(true);
    } catch (...) {
        mp.RestoreMouse();
        LogError(QStringLiteral("dlgDataTypeTrans_cboSF_Click"));
    }
}

// Copies the boxes into the loaded collection only; Save does the writing. Each box is matched by
// its label's text, not by position, so the labels set while loading decide which translation
// receives it. A missing field or type is logged and gives false.
bool dlgDataTypeTrans::StoreDataTrans() {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        const auto sf = SFEdit->SFs()->Item(CurName());
        if (!sf || !sf->DataTrans())
            Raise(ErrNo::InvalidArgument, QStringLiteral("No smart field is shown."));
        for (int s = 0; s < kSlots; ++s) {
            const auto tran = sf->DataTrans()->Item(lblDataTypeTrans[s]->text());
            if (!tran)
                Raise(ErrNo::InvalidArgument,
                      QStringLiteral("'%1' has no translation for '%2'.").arg(sf->Name(), lblDataTypeTrans[s]->text()));
            tran->setTranslation(txtDataTypeTrans[s]->text());
        }
        return true;
    } catch (...) {
        mp.RestoreMouse();
        LogError(QStringLiteral("StoreDataTrans"));
        return false;
    }
}

bool dlgDataTypeTrans::Save() {
    // StoreDataTrans must succeed first, because SaveDataTrans is given just the name and takes no
    // text from the boxes.
    if (m_curIndex < 0 || !StoreDataTrans())
        return false;
    const QString name = CurName();
    const bool saved = SFEdit->SaveDataTrans(name);
    if (saved)
        m_transDirty = false;
    else
        MsgBox(QStringLiteral("Unable to save Data Type Translation '") + name + QStringLiteral("'."),
               vbOKOnly | vbInformation);
    m_needRefresh = true;
    return saved;
}

void dlgDataTypeTrans::Delete() {
    if (m_curIndex < 0)
        return;
    // The name is taken now, as CurName reads the combo box and the row is removed further down.
    const QString name = CurName();
    if (MsgBox(QStringLiteral("Are you sure you want to delete Data Type Translation '") + name + QStringLiteral("'?"),
               vbYesNo | vbQuestion) != vbYes)
        return;
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    if (!SFEdit->DeleteDataTrans(name)) {
        // The field stays, and so do its unsaved edits.
        mp.RestoreMouse();
        MsgBox(QStringLiteral("Unable to delete Data Type Translation '") + name + QStringLiteral("'."),
               vbOKOnly | vbInformation);
        return;
    }
    // The edits go with the deleted field. Were the flag left set, selecting the next entry would
    // ask to save changes to a field that no longer exists.
    m_transDirty = false;
    {
        // Removing the current row makes the combo box pick a neighbour by itself. That is kept
        // quiet, and the index is set to -1 so that selecting row 0 below counts as a change.
        const QSignalBlocker block(cboSF);
        cboSF->removeItem(m_curIndex);
        cboSF->setCurrentIndex(-1);
    }
    // The deleted entry may have been number 0, and the new entry 0 would then look as if it were
    // already shown. With -2 the handler loads it.
    m_curIndex = -2;
    if (cboSF->count() > 0) {
        cboSF->setCurrentIndex(0);
    } else {
        m_curIndex = -1;
        cmdAct[2]->setEnabled(false);
        cmdAct[3]->setEnabled(false);
        EnableDataTrans(false);
    }
    m_needRefresh = true;
}

// Asks about unsaved edits on behalf of callers that are about to replace or drop them. They go on
// unless the answer is Cancelled.
eCheckDirty dlgDataTypeTrans::CheckDirty() {
    try {
        if (!m_transDirty)
            return eCheckDirty::Clean;
        const int answer = MsgBox(QStringLiteral("Do you want to save changes to Data Type Translation '") +
                                      CurName() + QStringLiteral("'?"),
                                  vbYesNoCancel | vbQuestion);
        if (answer == vbCancel)
            return eCheckDirty::Cancelled;
        // A save that fails counts as Cancelled, so the caller stops and the edits remain in the
        // boxes. An exception ends the same way.
        if (answer == vbYes)
            return Save() ? eCheckDirty::Saved : eCheckDirty::Cancelled;
        m_transDirty = false;
        return eCheckDirty::Discarded;
    } catch (...) {
        LogError(QStringLiteral("dlgDataTypeTrans_CheckDirty"));
        return eCheckDirty::Cancelled;
    }
}

bool dlgDataTypeTrans::AskName(QWidget* owner, QString& name) {
    QInputDialog prompt(owner);
    prompt.setObjectName(QStringLiteral("dlgNew"));
    prompt.setWindowTitle(QStringLiteral("New Data Type Translation"));
    prompt.setLabelText(QStringLiteral("Data Type Translation &Name:"));
    prompt.setTextValue(name);
    // The prompt builds its own line edit, so the length limit and help context are put on it by
    // finding it as a child.
    if (auto* box = prompt.findChild<QLineEdit*>()) {
        clsBoxInput::Of(box).SetLimit(255);
        clsHelp::SetHelpContext(box, 10070);
    }
    // A refused name brings the same prompt back with the typed text still in it; only Cancel or
    // an accepted name ends the loop.
    for (;;) {
        if (prompt.exec() != QDialog::Accepted)
            return false;
        name = prompt.textValue().trimmed();
        if (General::CheckName(name))
            return true;
        MsgBox(QStringLiteral("Names cannot consist only of numbers. Please add a letter to the entered name."),
               vbOKOnly | vbInformation);
    }
}

void dlgDataTypeTrans::NewDataTrans() {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        // Declared outside the loop so that, after a name that already exists, the prompt opens
        // with what was typed before.
        QString typed;
        for (;;) {
            mp.RestoreMouse();
            const bool ok = AskName(this, typed);
            mp.SetMouse(vbHourglass);
            General::RefreshMain();
            if (!ok)
                break;
            QString name = typed.trimmed();
            // The name is wrapped in percent signs where they are lacking: "abc" and "%abc" both
            // become "%abc%", and "%abc%" stays as it is. A lone "%" both starts and ends with the
            // sign, so the length test adds the second one and gives "%%".
            if (!name.startsWith(u'%'))
                name.prepend(u'%');
            if (!name.endsWith(u'%') || name.size() == 1)
                name.append(u'%');
            if (!SFEdit->SFs()->Item(name)) {
                if (SFEdit->NewDataTrans(name)) {
                    // The list is sorted again with the new name in it just to learn its row. With
                    // "%a%" and "%c%" present, "%b%" gets row 1, and if "%c%" was on show its
                    // index goes from 1 to 2.
                    QStringList names;
                    for (int i = 0; i < cboSF->count(); ++i)
                        names << cboSF->itemText(i);
                    names << name;
                    names.sort(Qt::CaseInsensitive);
                    {
                        // Inserting can move the combo box's selection, and into an empty list it
                        // selects the new row. Blocked and set back to the entry on show, the
                        // selection below is then a real change and fires the handler.
                        const QSignalBlocker block(cboSF);
                        cboSF->insertItem(static_cast<int>(names.indexOf(name)), name);
                        // The entry shown keeps its place in the list.
                        if (m_curIndex >= names.indexOf(name))
                            ++m_curIndex;
                        cboSF->setCurrentIndex(m_curIndex);
                    }
                    m_curIndex = -2;
                    cboSF->setCurrentIndex(static_cast<int>(names.indexOf(name)));
                }
                break;
            }
            mp.RestoreMouse();
            MsgBox(QStringLiteral("Data Type Translation '") + name +
                       QStringLiteral("' already exists. Please select another name."),
                   vbOKOnly | vbInformation);
        }
    } catch (...) {
        mp.RestoreMouse();
        LogError(QStringLiteral("NewDataTrans"));
    }
}

void dlgDataTypeTrans::cmdAct_Click(int index) {
    switch (index) {
    case 0: reject(); break;
    case 1:
        // Edits are settled before the prompt, because a successful creation selects the new field
        // and refills the boxes.
        if (CheckDirty() != eCheckDirty::Cancelled)
            NewDataTrans();
        break;
    case 2: Save(); break;
    case 3: Delete(); break;
    case 4: clsHelp::ShowContext(this, kHelpContext, QStringLiteral("proc")); break;
    default: break;
    }
}

// Selects a box's text when it gets the focus. The event is passed on to the base class, so the
// box still handles it.
bool dlgDataTypeTrans::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            General::HighLightText(box);
    return QDialog::eventFilter(watched, event);
}

// The Close button, Esc and the window's close box all arrive here through reject(), which makes
// this the one place to ask.
void dlgDataTypeTrans::done(int result) {
    // Closing asks to save first; Cancel keeps the dialog open.
    if (CheckDirty() == eCheckDirty::Cancelled)
        return;
    QDialog::done(result);
}
