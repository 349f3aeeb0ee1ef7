#pragma once
// The template window's colouring, apart from the window: it recolours ranges
// of the window's box with its library's smart fields and keeps the one
// pending recolouring of a typed line. A typed edit only marks its line; the
// line is recoloured when the caret leaves it by a line-changing key or a
// click. Pastes, cuts, indents, undo and redo recolour what they touched at
// once.
//
// While it works the colouring holds the window's edit tools (the window
// passes a setter for its HoldEditStatus), so that the selection changes it
// makes do not refresh them each time.

#include "SmartFieldColouring.h"
#include "TextRanges.h"
#include "clsRichTextBox.h"

#include <QPointer>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class colSFs;

// What an event of the template box does to the pending recolouring.
enum class eLineMark {
    None,
    Mark,          // the edit marks its line (MarkEdit)
    CaretLine,     // HighLightLine(false): the line the caret is leaving
};
// Backspace (8), Tab (9) and the codes 32 to 127 mark; characters above 127 do not.
eLineMark LineMarkForKeyPress(char32_t keyAscii);
// Delete marks (when the clipboard keys did not take it); Down, Up, Home, End,
// Enter, Page Down and Page Up recolour the caret's line (only while the
// smart-field list is hidden). A released mouse button recolours the line of
// the pending edit instead: HighLightLine(true).
eLineMark LineMarkForKeyDown(int qtKey);

// A text opened in the box is coloured where it is seen at once and the
// rest a little at a time while the program is idle: the lines on view (and
// a page either side) when it opens and whenever the view moves, the others
// in turns of a few milliseconds while the user leaves the box alone. Whatever reads the box's formats first
// completes the stretch it reads (the box's NeedFormats), so copies and
// printouts always carry the full colouring.
class clsSFColouring {
public:
    clsSFColouring(clsRichTextBox* box, SFStyles styles);
    ~clsSFColouring();
    clsSFColouring(const clsSFColouring&) = delete;
    clsSFColouring& operator=(const clsSFColouring&) = delete;

    void setStyles(const SFStyles& styles) { m_styles = styles; }
    const SFStyles& Styles() const { return m_styles; }
    // The library's catalogue; none colours everything normal.
    void setSFs(std::shared_ptr<colSFs> sfs) { m_sfs = std::move(sfs); }
    void setHoldEditStatus(std::function<void(bool)> hold) { m_hold = std::move(hold); }

    bool LineChanged() const { return m_lineChanged; }
    qint32 LinePos() const { return m_linePos; }

    // HighLightSF over [nStart, nStop). Failures logged as "mdcTmpl_ColorCode".
    void ColorCode(qint32 nStart, qint32 nStop);
    // HighLightSF's colours over [nStart, nStop), the letters as they are:
    // what Undo and Redo put back stays exactly the text they took. Failures
    // logged as "mdcTmpl_ColorCode".
    void ColourAsIs(qint32 nStart, qint32 nStop);
    // Inserts the clipboard's plain text at the selection and recolours the
    // lines it spans. Failures logged as "mdcTmpl_ColorCodePaste".
    void ColorCodePaste(const QString& sClipText);
    // When an edit is pending: recolours the line of LinePos (true) or of the
    // caret (false). Failures logged as "mdcTmpl_HighLightLine".
    void HighLightLine(bool bUseStartPos);
    // Puts the text in the box with its smart-field names in capitals, as
    // HighLightSF would leave it, colours what is on view and leaves the rest
    // to the idle turns. Failures logged as "mdcTmpl_ColorCode".
    void OpenText(const QString& text);
    // The same for a text whose names are in capitals as they should be: it
    // goes in as it is. A pending mark goes with the text it was for.
    void ShowText(const QString& capitals);
    // A big text put in place of the box's at many places at once (Replace
    // All, its Undo and Redo), in two steps. PrepareText builds it beside the
    // box, a part at a time, coloured as it goes in (HighLightSF's colours,
    // its letters as they are), and beats between the parts: what a beat
    // throws (Esc, a close) is thrown on, and the box, its colours and a
    // pending mark are as they were. ShowPrepared then shows it in the box's
    // place: nothing waits for its colouring, a pending mark is settled, and
    // the box's listeners hear of `changes` and what `removed` says each
    // took, with `between` between its steps (see clsRichTextBox::TakeDocument).
    clsRichTextBox::NewDocument PrepareText(const QString& text);
    void ShowPrepared(clsRichTextBox::NewDocument prepared, const std::vector<TextRanges::Change>& changes,
                      const std::vector<QString>& removed, const std::function<void()>& between);
    // Colours the lines on view, a page either side, where still to be done.
    void ColourShown();
    // Colours what is still to be done in [from, to) (document positions).
    void Complete(int from, int to);
    // The user is at work in the box (a key, a click, the wheel): the idle
    // turns wait until a quarter of a second has gone by without another.
    void UserBusy();
    // Whether any of the text still waits for its colouring.
    bool Pending() const { return !m_pending.empty(); }

    // After a bulk replacement that has put the names on the lines it
    // changed in capitals: the lines from the one holding `from` to the one
    // holding `to` are coloured, those on view at once and the rest while
    // idle, and a pending mark is settled, as recolouring an edited line
    // settles it.
    void LinesReplaced(qint32 from, qint32 to);

    // Marks the edit about to be made at the caret; the insertion point gets
    // the normal style when it has another colour, so that text typed next to
    // a smart field comes out normal.
    void MarkEdit();

private:
    class Hold;

    // Colours the pending parts of lines [first, last]; false when none were.
    bool ColourLines(int first, int last);
    // Takes lines [first, last] out of what is pending.
    void Drop(int first, int last);
    // One idle turn: a few milliseconds of colouring from the view downwards.
    void IdleTurn();

    QPointer<clsRichTextBox> m_box;
    SFStyles m_styles;
    std::shared_ptr<colSFs> m_sfs;
    std::function<void(bool)> m_hold;
    bool m_lineChanged = false;
    qint32 m_linePos = 0;
    // The stretches still to be coloured, in document order, each a cursor
    // from its first line's start to its end, so that edits carry them along.
    std::vector<QTextCursor> m_pending;
    std::unique_ptr<QTimer> m_idle;
};
