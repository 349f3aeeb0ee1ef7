// Our RTF for the clipboard: fonts and colours, escapes, line breaks.
#include "QtPrint.h"
#include "RtfWriter.h"

#include <gtest/gtest.h>

namespace {
// Bold and italic are set either way, so a font that leaves them out is plainly not bold and not
// italic.
QFont Font(const QString& family, double size, bool bold = false, bool italic = false) {
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}
} // namespace

TEST(RtfWriter, OneRun) {
    const QByteArray rtf = WriteRtf({{"Hello", Font("Courier New", 10), QColor(0, 0, 0)}});
    // RTF counts font sizes in half points, so 10 points become \fs20. The colour table opens with
    // an empty entry, the automatic colour, which makes the first real colour \cf1 and not \cf0.
    EXPECT_EQ(rtf, QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Courier New;}}"
                              "{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
                              "\\pard\\f0\\fs20\\cf1\\b0\\i0\\ulnone\\strike0 Hello}"));
}

TEST(RtfWriter, RunsShareTheFontAndColourTables) {
    const QFont normal = Font("Courier New", 10);
    const QFont sf = Font("Arial", 9.5, true, true);
    // The first and third runs share font and colour, so three runs need only two entries in each
    // table. 9.5 points give \fs19.
    const QByteArray rtf = WriteRtf({{"a ", normal, Qt::black},
                                     {"%FLD%", sf, QColor(0, 0, 128)},
                                     {" b", normal, Qt::black}});
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil Courier New;}{\\f1\\fnil Arial;}}"));
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue128;}"));
    EXPECT_TRUE(rtf.contains("\\f1\\fs19\\cf2\\b\\i\\ulnone\\strike0 %FLD%"));
    // Two spaces stand before the b: the first ends the control word, the second is the run's own
    // text.
    EXPECT_TRUE(rtf.contains("\\f0\\fs20\\cf1\\b0\\i0\\ulnone\\strike0  b}"));
}

TEST(RtfWriter, EscapesBreaksAndCharactersBeyondAscii) {
    struct Case {
        QString text;
        QByteArray body;
    };
    const Case cases[] = {
        {"a\\b{c}", "a\\\\b\\{c\\}"},
        {"x\ty", "x\\tab y"},
        {"1\r\n2\n3\r4", "1\\par\r\n2\\par\r\n3\\par\r\n4"},
        {QStringLiteral("caf\u00e9"), "caf\\u233?"},
        {QStringLiteral("\u20ac"), "\\u8364?"},
        {QStringLiteral("\uffe0"), "\\u-32?"},
        {QStringLiteral("\U0001F600"), "\\u-10179?\\u-8704?"},
    };
    for (const auto& c : cases) {
        const QByteArray rtf = WriteRtf({{c.text, Font("Courier New", 10), Qt::black}});
        // The 9 is the length of "\strike0 " with its space, which leaves the text and the closing
        // brace.
        const QByteArray body = rtf.mid(rtf.indexOf("\\strike0 ") + 9);
        EXPECT_EQ(body, c.body + '}') << c.text.toStdString();
    }
}
