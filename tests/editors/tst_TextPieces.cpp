// The text kept in pieces: whatever is replaced where, it reads as the same
// text kept in one string would, and typing at one place keeps few pieces.
#include "TextPieces.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

TEST(TextPieces, ReadsAsOneStringGivenTheSameChanges) {
    QRandomGenerator rng(9517);
    for (int round = 0; round < 20; ++round) {
        QString plain = QString("0123456789").repeated(1 + int(rng.bounded(30)));
        TextPieces pieces;
        pieces.Assign(plain);
        for (int step = 0; step < 200; ++step) {
            // Some places outside the text, to be clamped as QString::replace does not.
            const qsizetype from = qsizetype(rng.bounded(int(plain.size()) + 3)) - 1;
            const qsizetype length = qsizetype(rng.bounded(12));
            const QString with =
                rng.bounded(4) == 0 ? QString() : QString("ab%1").arg(step).repeated(1 + int(rng.bounded(2)));
            const qsizetype f = qBound<qsizetype>(0, from, plain.size());
            plain.replace(f, qBound<qsizetype>(0, length, plain.size() - f), with);
            pieces.Replace(from, length, with);
            ASSERT_EQ(pieces.Size(), plain.size()) << "round " << round << " step " << step;
            const qsizetype at = qsizetype(rng.bounded(int(plain.size()) + 1));
            const qsizetype n = qsizetype(rng.bounded(40));
            ASSERT_EQ(pieces.Mid(at, n), plain.mid(at, n)) << "round " << round << " step " << step;
        }
        EXPECT_EQ(pieces.ToString(), plain);
    }
}

TEST(TextPieces, TypingAndDeletingAtOnePlaceKeepsFewPieces) {
    const QString big = QString(1000000, u'.');
    TextPieces pieces;
    pieces.Assign(big);
    qsizetype caret = 500000;
    for (int i = 0; i < 2000; ++i) {
        pieces.Replace(caret, 0, QStringLiteral("x"));
        ++caret;
        if (i % 10 == 9) {
            pieces.Replace(caret - 1, 1, QString());   // a Backspace
            --caret;
        }
    }
    EXPECT_EQ(pieces.Size(), big.size() + 1800);
    EXPECT_LE(pieces.Pieces(), 3u);
    EXPECT_EQ(pieces.Mid(499999, 3), ".xx");
    EXPECT_EQ(pieces.Mid(caret - 1, 3), "x..");
}
