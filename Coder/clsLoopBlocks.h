#pragma once
// The block mechanics every loop shares: find the loop token, read its
// modifiers, find its end token, cut the body, and put the items in place of
// the block with the line-break rules. One walk over the text per loop
// family; the items themselves come from the caller.
//
// An expansion is not searched again for its own family's loop token: a loop
// token inside it (written in the body, or brought in by a name) is left for
// the later passes, so that every family ends whatever the names hold.

#include "clsFldLoopWriter.h"

#include <QString>
#include <functional>

class clsLoopBlocks {
public:
    struct Family {
        QString loopToken;
        QString endToken;
        bool readModifiers = false;
    };
    // Writes the items of one block from its body (already cut).
    using ItemWriter = std::function<QString(const QString& body, const clsFldLoopWriter::Switches& sw)>;

    // The text unchanged (shared) when it holds no loop token of the family.
    static QString Expand(const QString& text, const Family& family, const ItemWriter& write,
                          QString* buffer = nullptr);

    // Puts the expansion of a block at the end of `out`, which holds the text
    // before the loop token: the blanks before the token go, and leading and
    // trailing line breaks as the body's shape says. False when nothing was put.
    static bool PutExpansion(QString& out, QStringView expansion, bool ownLines);

    // Appends a long text with one block copy (the string's own append goes character by character).
    static void AppendText(QString& out, QStringView text);

    // The body between the loop token and the end token, cut as a block on lines of its own is.
    static QString CutBody(QStringView raw);
};
