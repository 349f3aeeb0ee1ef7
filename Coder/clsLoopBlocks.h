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
#include <cstring>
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
    // The same for an expansion already written at the end of `out`, from `at` on.
    static void SettleExpansion(QString& out, qsizetype at, bool ownLines);

    // Appends a long text with one block copy (the string's own append goes character by character).
    static void AppendText(QString& out, QStringView text);

    // Copies `n` characters. Pieces of items are short: fixed-size moves beat a
    // call into the library, which starts up slowly for a few bytes.
    static void CopyChars(QChar* to, const QChar* from, qsizetype n) {
        if (n > 16) {
            std::memcpy(static_cast<void*>(to), from, size_t(n) * sizeof(QChar));
            return;
        }
        // Two moves of a fixed size that overlap cover any length between one and two of them.
        if (n >= 8) {
            std::memcpy(static_cast<void*>(to), from, 16);
            std::memcpy(static_cast<void*>(to + n - 8), from + n - 8, 16);
        } else if (n >= 4) {
            std::memcpy(static_cast<void*>(to), from, 8);
            std::memcpy(static_cast<void*>(to + n - 4), from + n - 4, 8);
        } else if (n >= 2) {
            std::memcpy(static_cast<void*>(to), from, 4);
            std::memcpy(static_cast<void*>(to + n - 2), from + n - 2, 4);
        } else if (n == 1) {
            *to = *from;
        }
    }

    // The body between the loop token and the end token, cut as a block on lines of its own is.
    static QString CutBody(QStringView raw);
};
