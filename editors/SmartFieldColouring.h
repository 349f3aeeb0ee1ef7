#pragma once
// Smart-field colouring and block indenting, shared by the template editor,
// the Generate Code dialog's preview and the WHERE box: every smart-field name
// of the library's catalogue in a range is shown in the smart-field font and
// colour and in capitals, the rest of the range in the normal ones.
//
// Fonts and colours come in as parameters: the program passes its copies of
// the NormalFont and SFFont settings.

#include <QColor>
#include <QFont>
#include <QString>
#include <QtGlobal>
#include <vector>

class QTextCharFormat;
class QTextCursor;
class clsRichTextBox;
class clsTextBox;
class colSFs;

struct SFStyles {
    QFont NormalFont;
    QColor NormalColor;
    QFont SFFont;
    QColor SFColor;
};

namespace General {

// Gives the selection (or the insertion point) the colour, then the font's
// name, bold, italic, size, strikethrough and underline.
void SetSelFont(clsRichTextBox& box, const QColor& color, const QFont& font);

struct SFOccurrence {
    qint32 Start = 0;   // from 0
    qint32 Length = 0;
};
// The occurrences HighLightSF colours in [start, end): for each smart field in
// catalogue order, its name's occurrences (letter case ignored, not
// overlapping each other) whose first character lies at start or later and
// before end - 1; an occurrence may reach past end. Raises 5 for a range that
// ends before it starts.
std::vector<SFOccurrence> SFOccurrences(const QString& text, const colSFs* sfs, qint32 start, qint32 end);

// The text with every smart-field name in it in capitals (the occurrences
// above over the whole text): what HighLightSF does to the letters, done to a
// string before it goes into a box.
QString CapitalSFs(QString text, const colSFs* sfs);

// Inserts `text` (in the document's form) at the cursor as HighLightSF leaves
// it once coloured: `base` with the normal style merged in, and each
// occurrence above with the smart-field style merged in besides. The letters
// are put in as they are (CapitalSFs gives a text its capitals first).
void InsertColoured(QTextCursor& at, const QString& text, const QTextCharFormat& base, const colSFs* sfs,
                    const SFStyles& styles);

// Recolours [start, end): normal first, then every occurrence above in the
// smart-field style and in capitals. The selection and the first visible line
// are as before. Failures are logged as "HighLightSF".
void HighLightSF(clsRichTextBox& box, const colSFs* sfs, qint32 start, qint32 end, const SFStyles& styles);
// What HighLightSF gives [start, end), a stretch of one line, done only to
// the characters whose style or letters it changes: the rest of the line
// keeps its formats untouched, so that a line of a million characters
// edited in one place is read once and changed where it was edited. Without
// `capitals` the letters stay as they are (ColourSF's colours, done where
// they differ): text put back as it was, already in its colours, changes
// nothing more. The selection and the view are untouched. Raises 5 for a
// range that ends before it starts.
void RecolourSF(clsRichTextBox& box, const colSFs* sfs, qint32 start, qint32 end, const SFStyles& styles,
                bool capitals = true);
// HighLightSF's formats alone: [start, end) normal, its occurrences in the
// smart-field style, the letters, the selection and the view untouched.
// Raises 5 for a range that ends before it starts.
void ColourSF(clsRichTextBox& box, const colSFs* sfs, qint32 start, qint32 end, const SFStyles& styles);

// The selected text indented (a tab in front of it and behind every CR LF that
// has a character after it) or outdented (one leading tab taken from the same
// places, where there is one).
QString MultiTabText(const QString& selected, bool outdent);
// Indents the selected lines by one tab, or outdents them with Shift held,
// and selects the changed block. Failures are logged as "MultiTab".
void MultiTab(clsTextBox& box, Qt::KeyboardModifiers shift);

} // namespace General
