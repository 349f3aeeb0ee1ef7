#pragma once
// A text kept as pieces of the strings it was made of, each piece a stretch
// of a string it shares. A change puts a piece of its own where it goes and
// leaves the rest as it is, so a change of a big text costs what the change
// holds (and how many places it was changed in), not what the text holds:
// the rich text box keeps its document's text so, to tell what each change
// of the document took out. Neighbouring small pieces are joined, so typing
// at one place leaves one piece there.

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <vector>

class TextPieces {
public:
    TextPieces() = default;

    // The text, its string shared, not copied.
    void Assign(const QString& text);
    qsizetype Size() const { return m_size; }
    // The characters from `from` on, `length` of them (both clamped to the text).
    QString Mid(qsizetype from, qsizetype length) const;
    // `length` characters from `from` on replaced by `with` (clamped to the text).
    void Replace(qsizetype from, qsizetype length, const QString& with);
    // The whole text in one string.
    QString ToString() const;
    // How many pieces it is held in.
    size_t Pieces() const { return m_pieces.size(); }

private:
    struct Piece {
        QString text;           // shared with whoever made it
        qsizetype from = 0;     // where the piece's stretch begins in it
        qsizetype length = 0;
        QStringView View() const { return QStringView(text).mid(from, length); }
    };
    // The piece holding position `at` and where it begins; the end when `at`
    // is the text's length.
    size_t Find(qsizetype at, qsizetype& start) const;
    // Joins the pieces around `index` where they are small.
    void JoinAround(size_t index);

    std::vector<Piece> m_pieces;
    qsizetype m_size = 0;
};
