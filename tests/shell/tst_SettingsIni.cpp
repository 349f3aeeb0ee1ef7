// The settings file's INI text against QSettings' own INI format: the same
// texts both ways, and nothing of another type decoded.
#include "SettingsIni.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

using Texts = std::map<QString, QString>;

// Names no setting can have, with an empty part: QSettings lists them but
// looks up another name for them.
bool Unnamable(const QString& key) {
    return key.isEmpty() || key.startsWith(u'/') || key.endsWith(u'/') || key.contains(QLatin1String("//"));
}

// What QSettings' INI format reads from these bytes, as texts: a list joined
// as the settings store joins it; values of other types left out. Each
// reading has a file of its own, so that no cached reading is shared.
Texts ReadByQt(const QByteArray& bytes) {
    static QTemporaryDir dir;
    static int n = 0;
    const QString name = dir.filePath(QStringLiteral("qt%1.ini").arg(++n));
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QSettings qt(name, QSettings::IniFormat);
    Texts texts;
    for (const QString& key : qt.allKeys()) {
        if (Unnamable(key))
            continue;
        const QVariant v = qt.value(key);
        if (v.typeId() == QMetaType::QStringList)
            texts[key] = v.toStringList().join(QStringLiteral(", "));
        else if (v.typeId() == QMetaType::QString)
            texts[key] = v.toString();
    }
    return texts;
}

Texts ReadByUs(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    EXPECT_TRUE(SettingsIni::Read(buffer, map));
    Texts texts;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (!Unnamable(it.key()))
            texts[it.key()] = it.value().toString();
    return texts;
}

QByteArray WrittenByUs(const Texts& texts) {
    QSettings::SettingsMap map;
    for (const auto& [key, text] : texts)
        map.insert(key, text);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SettingsIni::Write(buffer, map));
    return buffer.data();
}

QByteArray WrittenByQt(const Texts& texts) {
    static QTemporaryDir dir;
    static int n = 0;
    const QString name = dir.filePath(QStringLiteral("w%1.ini").arg(++n));
    {
        QSettings qt(name, QSettings::IniFormat);
        for (const auto& [key, text] : texts)
            qt.setValue(key, text);
    }
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

std::string Dump(const Texts& texts) {
    QString s;
    for (const auto& [key, text] : texts)
        s += key + QStringLiteral(" = [") + text + QStringLiteral("]\n");
    return s.toStdString();
}

// The two readings, when they differ, with what they were read from.
::testing::AssertionResult Same(const Texts& a, const Texts& b, const QByteArray& from) {
    if (a == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "read from:\n" << from.toStdString() << "\none:\n" << Dump(a) << "other:\n" << Dump(b);
}

// Keys and texts the program may write, and the awkward ones.
const Texts& Awkward() {
    static const Texts texts = [] {
        Texts t;
        const QString values[] = {
            "plain", "  blanks at both ends  ", "a, b, c", "\"quoted\"", "@at", "@@two", "@Variant(x)", "@Invalid()",
            "x=y;z", "C:\\dir\\file.qmw", "Grüße ✓", QString::fromUtf8("\xf0\x9f\x98\x80 beyond the first plane"),
            "line\nbreak\r\n", "tab\tand\vothers\a\b\f", QStringLiteral("ctl\x01" "a\x1f" "9"), QString("nul") + QChar(0) + "1",
            "del \x7f", "trailing\\", "; comment?", "[section]", "=", ",", "\"", " ", "%41", "\\x41"};
        int n = 0;
        for (const QString& v : values)
            t[QStringLiteral("Values/k%1").arg(n++)] = v;
        const QString keys[] = {"MRU/(Default)", "Position/Main Left", "Grüße/Schlüssel ✓", "General/x", "%General/z", "Deep/a/b", "Top", "a-b_c.d/e%f"};
        for (const QString& k : keys)
            t[k] = "for " + k;
        return t;
    }();
    return texts;
}

// A file of random lines built from INI's special characters.
QByteArray RandomFile(QRandomGenerator& random) {
    static const char* const nameParts[] = {"a", "B", "k9", "_", ".", "-", " ", "%41", "%U00e9", "%U263A", "%zz", "%", "%4",
                                            "%U12", "G"};
    static const char* const valueParts[] = {"a", "x", "f", "0", "7", "9", " ", "\t", ",", ";", "=", "\"", "\\", "\\x",
                                             "\\x4", "\\x41", "\\101", "\\0", "\\n", "\\\"", "\\\n", "\\q", "\xc3\xa9",
                                             "@@", "\xff", "[", "]", "\\\r\n"};
    auto name = [&] {
        QByteArray s("n");
        for (int i = random.bounded(4); i > 0; --i)
            s += nameParts[random.bounded(int(std::size(nameParts)))];
        return s;
    };
    QByteArray file;
    if (random.bounded(8) == 0)
        file += "\xef\xbb\xbf";
    for (int line = random.bounded(1, 10); line > 0; --line) {
        switch (random.bounded(8)) {
        case 0: file += '[' + name() + "]\n"; break;
        case 1: file += random.bounded(2) ? "[General]\n" : "[%General]\n"; break;
        case 2: file += random.bounded(2) ? "; a comment\n" : "a line without its sign\n"; break;
        default: {
            file += name() + (random.bounded(2) ? "=" : " = ");
            for (int i = random.bounded(8); i > 0; --i)
                file += valueParts[random.bounded(int(std::size(valueParts)))];
            file += random.bounded(4) ? "\n" : "\r\n";
        }
        }
    }
    return file;
}

} // namespace

// A byte that is not UTF-8, kept by our reading, as Qt's reading replaces it.
Texts Replaced(const Texts& texts) {
    const auto replaced = [](QString s) {
        for (QChar& c : s)
            if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
                c = QChar::ReplacementCharacter;
        return s;
    };
    Texts out;
    for (const auto& [key, text] : texts)
        out[replaced(key)] = replaced(text);
    return out;
}

TEST(SettingsIni, ReadsEveryFileAsQtsIniFormatReadsItsTexts) {
    QRandomGenerator random(20261216);
    for (int round = 0; round < 1500; ++round) {
        const QByteArray file = RandomFile(random);
        ASSERT_TRUE(Same(Replaced(ReadByUs(file)), ReadByQt(file), file));
    }
}

// What is not UTF-8 in the file (a path in another encoding) is written back
// as the bytes it was; half a surrogate pair alone in a text comes back too.
TEST(SettingsIni, BytesThatAreNotUtf8AreWrittenBackAsTheyWere) {
    const QByteArray lines[] = {
        "File1=/work/\xff\xfe.qmw",             // two bytes that begin nothing
        "File2=caf\xc3 \xe9t\xc3\xa9",          // a start cut short, a Latin-1 é, a UTF-8 é
        "File3=\xe2\x82",                       // a start cut short at the end
        "File4=\xed\xa0\x80 \xc0\xaf \xf5\x80", // half a pair, an overlong "/", beyond the last character
        "F\xfcr=x",                             // in a key
    };
    QByteArray file = "[MRU]\n";
    for (const QByteArray& line : lines)
        file += line + "\n";
    const Texts read = ReadByUs(file);
    EXPECT_EQ(WrittenByUs(read), file);

    // Texts the program makes: halves that would read as another text, or
    // that are no byte, go as escapes and come back.
    const Texts texts = {{"MRU/a", QString(QChar(0xDCC3)) + QChar(0xDCA9)},
                         {"MRU/b", QString("x") + QChar(0xD800) + "1"},
                         {"MRU/c", QString(QChar(0xDC41)) + QChar(0xDFFF)},
                         {QString("MRU/") + QChar(0xDCC3) + QChar(0xDCA9), "k"}};
    const QByteArray written = WrittenByUs(texts);
    EXPECT_TRUE(Same(ReadByUs(written), texts, written));
    EXPECT_FALSE(written.contains('?'));
}

TEST(SettingsIni, TextsGoBothWaysBetweenItAndQtsIniFormat) {
    const QByteArray ours = WrittenByUs(Awkward());
    EXPECT_TRUE(Same(ReadByQt(ours), Awkward(), ours));
    EXPECT_TRUE(Same(ReadByUs(ours), Awkward(), ours));
    const QByteArray theirs = WrittenByQt(Awkward());
    EXPECT_TRUE(Same(ReadByUs(theirs), Awkward(), theirs));
}

TEST(SettingsIni, ValuesOfOtherTypesAreNotDecoded) {
    // A string of 4 GB asked for, a string, a time, a rectangle, an invalid
    // value, and a list holding one such: none is a text the program wrote.
    const struct {
        const char* raw;
        bool text;
        QString read;
    } cases[] = {
        {"@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xf0)", false, ""},
        {"@Variant(\\0\\0\\0\\n\\0\\0\\0\\b\\0t\\0e\\0x\\0t)", false, ""},
        {"@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x84\\xe3\\0\\xa8\\x88\\x88\\0)", false, ""},
        {"@Rect(1 2 3 4)", false, ""},
        {"@Invalid()", false, ""},
        {"a, @Variant(\\0\\0\\0\\n\\0\\0\\0\\b\\0t\\0e\\0x\\0t)", false, ""},
        {"\"@Variant(\\0\\0\\0\\n\\0\\0\\0\\0)\"", false, ""},
        {"\\x40Variant(\\0\\0\\0\\n\\0\\0\\0\\0)", false, ""},
        {"@@Variant(x)", true, "@Variant(x)"},
        {"@String(a\\0b)", true, QString("a") + QChar(0) + "b"},
        {"@ByteArray(bytes)", true, "bytes"},
        {"@Variant(no end", true, "@Variant(no end"},
        {"@Invalid(x)", true, "@Invalid(x)"},
        {"a, @@b", true, "a, @b"},
    };
    for (const auto& c : cases) {
        QString text;
        EXPECT_EQ(SettingsIni::ValueText(c.raw, text), c.text) << c.raw;
        if (c.text) {
            EXPECT_EQ(text, c.read) << c.raw;
        }
    }
}
