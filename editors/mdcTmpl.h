#pragma once
// The template editor: one template of an open template library, edited as
// text. Smart-field names show in their own font and colour, "%" opens the
// list of the library's smart fields at the caret, an undo buffer records the
// edits, and the window sets the shared command tools that apply to it.
//
// The window lives in a sub-window of the main frame's documents area. The
// dispatcher and the explorer call it as a DocumentWindow, the options as a
// FontedWindow.
//
// Every key, mouse and clipboard path of the QTextEdit that would change the
// text past the undo buffer (Ctrl+V/X/Z/Y, Ctrl+K, Shift+Enter, middle-click
// paste, text drags, its own context menu) is routed through the window's own
// operations or stopped. The box acts on each key and input-method event
// inside an edit of the undo buffer, which records what the box changed.

#include "DocumentWindow.h"
#include "SmartFieldColouring.h"
#include "TextRanges.h"
#include "clsRichTextBox.h"

#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QInputMethodEvent;
class QKeyEvent;
class QListWidget;
class QMdiSubWindow;
class QMouseEvent;
class QTextEdit;
class clsSFColouring;
class clsTmpl;
class clsTmplLib;
class clsUndo;
namespace ReplaceAllRun {
struct Plan;
}

class mdcTmpl : public QWidget, public DocumentWindow, public FontedWindow {
    Q_OBJECT
public:
    // Loads the window into the main frame's documents area, hidden, captioned
    // "Template" until a library or template is set.
    explicit mdcTmpl(QWidget* parent = nullptr);
    ~mdcTmpl() override;

    // A new window for a template, as the explorer opens one: library, template,
    // text, colouring, unchanged, shown and listed.
    static mdcTmpl* OpenNew(const std::shared_ptr<clsTmplLib>& lib, const std::shared_ptr<clsTmpl>& tmpl);

    QTextEdit* txtTmpl = nullptr;
    QFrame* picPopUp = nullptr;
    QListWidget* lstSF = nullptr;

    // 0 unchanged, 6 saved, 7 discarded, 2 cancelled (also when the prompt failed).
    Q_INVOKABLE eCheckDirty CheckDirty();
    Q_INVOKABLE void ColorCode(qint32 nStart, qint32 nStop) override;
    Q_INVOKABLE void ColorCodePaste();
    Q_INVOKABLE bool Dirty() const override { return m_dirty; }
    Q_INVOKABLE void setDirty(bool on) override { m_dirty = on; }
    Q_INVOKABLE void HighLightLine(bool bUseStartPos);
    Q_INVOKABLE bool HoldEditStatus() const { return m_holdEditStatus; }
    Q_INVOKABLE void setHoldEditStatus(bool on) { m_holdEditStatus = on; }
    Q_INVOKABLE void setHoldToolBarStatus(bool on) { m_holdToolBarStatus = on; }
    Q_INVOKABLE void InitFonts() override;
    Q_INVOKABLE void InitSFList();
    Q_INVOKABLE void ReplaceText(const QString& sNewText);
    // Replace All's replacements, worked out beforehand, made at once: all
    // recorded as one entry, the text changed in one go. In a big text that
    // is long work, which Esc stops while the new text goes in: false then,
    // and the text, its colours, the undo buffer and the changed flag are as
    // they were. The text is laid out down to `caret` (and the first
    // replacement), where the caret goes back, before the work ends.
    bool ReplaceAllText(const ReplaceAllRun::Plan& plan, qint32 caret);
    Q_INVOKABLE bool SaveTmpl();
    bool Save() override { return SaveTmpl(); }
    Q_INVOKABLE void Undo();
    Q_INVOKABLE void Redo();
    Q_INVOKABLE QString WindowName() const { return m_windowName; }
    Q_INVOKABLE void setWindowName(const QString& name) { m_windowName = name; }
    Q_INVOKABLE void ToolBarStatus() override;
    eFocusWindow DocumentKind() const override { return eFocusWindow::Tmpl; }
    void Form_Activate() override;
    Q_INVOKABLE void RemoveItem() override;
    Q_INVOKABLE void SaveItemAs() override;
    Q_INVOKABLE void DisplayCaption();
    // The library's and the template's names ("" when none is set).
    Q_INVOKABLE QString LibraryName() const override;
    Q_INVOKABLE QString ItemName() const override;
    // The length of the text in the box, as the colouring counts it.
    Q_INVOKABLE qint32 TextLength() const override;
    // A close the program asks for (Close All, closing a library, shut-down):
    // the save prompt's Cancel keeps the window and sets CancelClose. True
    // when the window closed.
    Q_INVOKABLE bool Unload();

    void setTmplLib(std::shared_ptr<clsTmplLib> lib);
    const std::shared_ptr<clsTmplLib>& TmplLib() const { return m_lib; }
    void setTmpl(std::shared_ptr<clsTmpl> tmpl);
    const std::shared_ptr<clsTmpl>& Tmpl() const { return m_tmpl; }

    // The edit commands' shared steps, used by the dispatcher and the keys.
    // Copy puts the selection on the clipboard (plain, HTML and RTF); nothing
    // without a selection.
    void CopySelection();
    // Cut: the selection recorded, copied, removed, and the text recoloured.
    void CutSelection(bool toClipboard);
    // Delete: the selection, else the character (or line break) after the caret.
    void DeleteSelection();
    // Paste: recorded, then inserted and coloured.
    void PasteClipboard();

    // Whether some of the text still waits for its colouring (done while idle).
    bool ColouringPending() const;

    QMdiSubWindow* Window() const { return m_window; }
    clsRichTextBox* Box() const { return m_box; }
    clsUndo& UndoBuffer() const { return *m_undo; }
    bool PopUpVisible() const;
    QString SFTyped() const { return m_sfTyped; }
    qint32 SFStartPos() const { return m_sfStartPos; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A cut's or a paste's edit announced to the undo buffer, after the
    // caret's line is recoloured; call inside a clsUndo::Edit, before the
    // box changes.
    void CutText();
    void PasteText();
    void Form_Load();
    void Form_Unload();
    // How Undo and Redo recolour what they put back.
    std::function<void(qint32, qint32)> UndoColouring();
    void EditMenuStatus();
    bool TrapClipBoard(int& keyCode, Qt::KeyboardModifiers shift);
    void ShowSF();
    void HideSF();
    void SubSFText();
    void SelectPrefix(const QString& typed);
    void MoveListSelection(int keyCode);
    bool ListKeyDown(int keyCode);
    // The text box's key handlers; true when the event goes no further.
    bool txtTmpl_KeyDown(QKeyEvent* event);
    void txtTmpl_KeyPress(char32_t keyAscii);
    // Text the box takes as typed, its first character going to `at`.
    void TypeText(const QString& text, qint32 at);
    void AfterTypedText(const QList<uint>& chars, qint32 at);
    void AfterTyped(char32_t keyAscii, qint32 at);
    void txtTmpl_InputMethod(QInputMethodEvent* event);
    void txtTmpl_KeyUp(QKeyEvent* event);
    void txtTmpl_MouseUp(Qt::MouseButton button);
    bool RouteStandardKey(QKeyEvent* event);
    SFStyles Styles() const;
    bool Minimised() const;
    bool BoxActsOn(QEvent* event);
    // Several changes to the text in one go (in order, none overlapping, at
    // their places in the text before any of them), their lines recoloured,
    // and the caret put at `caret`. Spread over much of a big text they are
    // long work: the text they leave goes in beside the box a part at a time.
    void ChangeText(const std::vector<TextRanges::Change>& changes, qint32 caret);
    // The changes made where they are, their lines recoloured.
    void ChangeInPlace(const std::vector<TextRanges::Change>& changes);
    // The text built beside the box shown in its place, its listeners told
    // of the changes, and the text laid out down to `caret`, where the caret
    // goes. Nothing on the way stops it: a close asked for meanwhile ends
    // only the laying out, and leaves the caret at the top.
    void ShowChanged(clsRichTextBox::NewDocument prepared, const std::vector<TextRanges::Change>& changes,
                     const std::vector<QString>& removed, qint32 caret);

    QMdiSubWindow* m_window = nullptr;
    QMetaObject::Connection m_activation;
    clsRichTextBox* m_box = nullptr;
    std::unique_ptr<clsSFColouring> m_colouring;
    std::unique_ptr<clsUndo> m_undo;
    std::shared_ptr<clsTmplLib> m_lib;
    std::shared_ptr<clsTmpl> m_tmpl;
    bool m_dirty = false;
    bool m_holdEditStatus = false;
    bool m_holdToolBarStatus = false;
    QString m_windowName;
    QString m_sfTyped;
    qint32 m_sfStartPos = 0;
    qint32 m_unloadMode = 0;        // 0: the user's close box; 1: the program
    bool m_unloaded = false;
};
