#pragma once
// Replace All worked out on the text alone, in one pass over it. The run it
// stands for presses Replace over and over from the first hit: each press
// replaces the selected hit, recolours the line the new text ends on (which
// puts the smart-field names on that line in capitals) and searches on behind
// the new text, until no hit is left behind it. The pass does the same to a
// copy of the text, so its result is the run's to the letter: the text, the
// hits (each searched for in the text as the replacements and capitals before
// it left it) and what each replacement removed. A line it has recoloured it
// looks at again only around the next change on it, out to the nearest
// characters that no name holds, so the pass costs what the text's length
// costs (a long line made only of name characters costs more).

#include "TextRanges.h"

#include <QString>
#include <QtGlobal>
#include <vector>

class clsFind;
class colSFs;

namespace ReplaceAllRun {

struct Step {
    qint32 Start = 0;   // where the new text went, in the text as it then stood
};

struct Plan {
    QString Text;          // the text the run leaves
    QString Inserted;      // what each replacement put in, line breaks as CR LF
    std::vector<Step> Steps;
    // The run as changes to the text it began with, in order, none overlapping,
    // and what each of them removed.
    std::vector<TextRanges::Change> Changes;
    std::vector<QString> Removed;
    qint32 Caret = 0;      // behind the last replacement
};

// The run from the hit the find engine selected at `first` (from 0), with the
// engine's search text and options, replacing by `with`; the names of `sfs`
// (none: no names) go into capitals on the lines recoloured. It beats now and
// then (clsPulse), so that, run aside, it ends when its work is stopped.
Plan Make(const QString& text, qint32 first, const clsFind& finder, const QString& with, const colSFs* sfs);

} // namespace ReplaceAllRun
