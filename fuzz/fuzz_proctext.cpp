// Procedure texts come from the server as they were written: reading result
// columns out of them must survive any text.
#include "ProcText.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // As sp_helptext rows: one per line, joined through the line-end rule.
    QString joined;
    for (const QString& row : text.split(QChar(10)))
        joined += ProcText::NormalizeLineEnds(row + QChar(10), joined);
    const ProcText::Reading reading = ProcText::Read(joined);
    for (const ProcText::ResultCol& col : reading.Cols)
        if (col.Column.size() > joined.size() * 3 + 16)
            __builtin_trap(); // a column cannot be longer than the text it came from, and then some
    return 0;
}
