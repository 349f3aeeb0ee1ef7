#pragma once
// Name formats and the small text routines the code writer shares. Positions
// are 1-based, as the template language counts them.

#include <QString>
#include <QStringView>

class clsNameFormat {
public:
    // The three formats applied to a name value written directly before them.
    enum ValueFormat { fmtNone = 0, fmtCompress, fmtBracket, fmtClean };

    // The value format written exactly (letter case counting) at `at` (0-based), if any.
    static ValueFormat FormatAt(QStringView text, qsizetype at);
    static const QString& FormatToken(ValueFormat f);
    // The value with that format applied (the value followed by its token, formatted).
    static QString Formatted(const QString& value, ValueFormat f);

    // The word before position p; wordStart gets its position (0 when the word is empty).
    // `reachedStart`, when given, is told whether the search went back to the text's first character
    // without finding where the word begins (a longer text before it could change the word).
    static QString GetWordBefore(QStringView text, qsizetype& wordStart, qsizetype p, bool* reachedStart = nullptr);
    // Replaces as many characters as `find` has, from p on, by `replacement`.
    static void ReplaceAt(QString& text, QStringView find, const QString& replacement, qsizetype p);
    // Every occurrence of `find` (letter case ignored) replaced, left to right.
    static QString ReplaceAll(const QString& text, const QString& find, const QString& replacement);
    static QString CompressUnderscores(const QString& text);
    static void FixLeadingDigit(QString& text);
    // Applies the format token to the word before each of its occurrences and
    // deletes it. True when the changes could have formed another token.
    static bool ApplyNameFormat(QString& text, const QString& token, QString* buffer = nullptr,
                                bool (*isToken)(QStringView) = nullptr);

    static bool IsFormatToken(QStringView w);
    // Whether GetWordBefore counts the character (a whole code point) as part of a word.
    static bool IsWordChar(char32_t c);
};
