#include "Err.h"
#include "ErrorOf.h"
#include "FileSizeLimit.h"
#include "clsMousePointer.h"
#include "clsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <array>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(Store, AnyValueAndSectionRoundTrips) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qmd");
    const QList<std::array<QString, 3>> rows = {
        {"VERSION", "TYPE", "Data Object"},
        {"VEXA", "WHERE", "a = 1\r\nAND b = 'x'\nc"},
        {"VEXA", "QUOTES", "\"'\"=[x]"},
        {"VEXA", "BLANKS", "  padded  "},
        {"VEXA", "EMPTY", ""},
        {"VEXA", "k=ey[1]", "back\\slash\\n"},
        {"../lib/x.qol", "1", "Größe – 日本"},
        {"Orders - Details", "[sec]", "tab\there"},
        {"[odd]] name\\", "=", "="},
    };
    clsStore out;
    out.StoreFile(path);
    for (const auto& r : rows)
        out.WriteValue(r[0], r[1], r[2]);
    out.SaveStore();

    clsStore in;
    in.StoreFile(path);
    in.LoadStore();
    for (const auto& r : rows)
        EXPECT_EQ(in.ReadValue(r[0], r[1]), r[2]) << qPrintable(r[1]);
    EXPECT_EQ(in.ReadValue("VEXA", "missing"), "");
    EXPECT_EQ(in.ReadValue("missing", "TYPE"), "");
    // Read back in the written order: a second save gives the same bytes.
    EXPECT_EQ(in.Serialize(), out.Serialize());
}

// Half of a surrogate pair without its other half (a database's catalogue
// may give one in a name) cannot be UTF-8: it is written as an escape and
// comes back, in a name or a value, through the store and the writer alike.
TEST(Store, AHalfSurrogateComesBackThroughAnEscape) {
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    const QString lone[] = {
        QString(high),                                   // alone
        QString("a") + high + "b",                       // between others
        QString(low) + "x",                              // a low half first
        QString(low) + high,                             // the halves the wrong way round
        QString(high) + high + low,                      // a pair after a lone half
        QString(70000, u'x') + high + QString(10, u'\n'),   // in a line longer than a piece read
    };
    const QString pair = QString(high) + low;            // a whole pair stays UTF-8
    clsStore out;
    for (qsizetype i = 0; i < qsizetype(std::size(lone)); ++i)
        out.WriteValue(lone[i] + "]", QString::number(i) + lone[i] + "=", lone[i]);
    out.WriteValue("PAIR", "k", pair);
    const QByteArray bytes = out.Serialize();
    EXPECT_TRUE(bytes.startsWith("#Quillmaker store 1\n[\\uD83D\\]]\n0\\uD83D\\==\\uD83D\n[a\\uD83Db\\]]\n"));
    EXPECT_TRUE(bytes.contains("[PAIR]\nk=" + pair.toUtf8() + "\n"));
    EXPECT_FALSE(bytes.contains('?'));

    clsStore in;
    in.Parse(bytes);
    for (qsizetype i = 0; i < qsizetype(std::size(lone)); ++i)
        EXPECT_EQ(in.ReadValue(lone[i] + "]", QString::number(i) + lone[i] + "="), lone[i]) << i;
    EXPECT_EQ(in.ReadValue("PAIR", "k"), pair);
    EXPECT_EQ(in.Serialize(), bytes);

    QTemporaryDir dir;
    {
        clsStore::Writer w(dir.filePath("w.qmd"));
        out.ForEach([&](const QString& section, const QString& key, const QString& value) { w.WriteValue(section, key, value); });
        w.Commit();
    }
    QFile f(dir.filePath("w.qmd"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    // What no writer writes is a damaged file: "\u" takes four hexadecimal
    // digits of half a pair, and nothing else.
    for (const char* value : {"\\uD83", "\\u0041", "\\uD8G0", "\\u+D80", "\\uFFFF", "\\u"}) {
        clsStore bad;
        EXPECT_EQ(ErrorOf([&] { bad.Parse(QByteArray("#Quillmaker store 1\n[A]\nk=") + value + "\n#end\n"); }),
                  ErrNo::InvalidFileFormat)
            << value;
    }
}

// Long runs of plain text are passed over many characters at a time: a
// character that needs its escape is found wherever it lies in such a run,
// in a section's name, a key and a value alike.
TEST(Store, AnEscapeIsFoundAtEveryPlaceInALongRun) {
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    struct Case {
        QString c;
        const char* section;   // as written in a section's name, a key and a value
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"\\", "\\\\", "\\\\", "\\\\"},
        {"\r", "\\r", "\\r", "\\r"},
        {"\n", "\\n", "\\n", "\\n"},
        {"\t", "\\t", "\\t", "\\t"},
        {QString(QChar(0)), "\\0", "\\0", "\\0"},
        {"]", "\\]", "]", "]"},
        {"=", "=", "\\=", "="},
        {"[", "[", "\\[", "["},
        {QString(high), "\\uD83D", "\\uD83D", "\\uD83D"},
        {QString(low), "\\uDE00", "\\uDE00", "\\uDE00"},
        {QString(QChar(1)), "\x01", "\x01", "\x01"},   // below the escapes, but none
        {QString(QChar(0x2028)), "\u2028", "\u2028", "\u2028"},
    };
    const QString run = QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTU");   // three times 16
    for (const Case& k : cases)
        for (qsizetype at = 0; at <= run.size(); ++at) {
            const QString text = run.first(at) + k.c + run.sliced(at);
            const auto expected = [&](const char* escaped) {
                return run.first(at).toUtf8() + QString::fromUtf8(escaped).toUtf8() + run.sliced(at).toUtf8();
            };
            clsStore out;
            out.WriteValue(text, text, text);
            const QByteArray bytes = out.Serialize();
            EXPECT_EQ(bytes, "#Quillmaker store 1\n[" + expected(k.section) + "]\n" + expected(k.key) + "=" +
                                 expected(k.value) + "\n#end\n")
                << at << " " << int(k.c.front().unicode());
            clsStore in;
            in.Parse(bytes);
            EXPECT_EQ(in.ReadValue(text, text), text) << at;
        }
}

// A text editor may begin a file with a byte order mark: it is read as
// nothing there, and as the character it is anywhere else.
TEST(Store, AByteOrderMarkAtTheStartIsNoPartOfTheText) {
    const QByteArray bom("\xEF\xBB\xBF");
    clsStore s;
    s.Parse(bom + "#Quillmaker store 1\r\n[VERSION]\r\nTYPE=Workspace\r\nMARK=" + bom + "x\r\n#end\r\n");
    EXPECT_EQ(s.ReadValue("VERSION", "TYPE"), "Workspace");
    EXPECT_EQ(s.ReadValue("VERSION", "MARK"), QString(QChar(0xFEFF)) + "x");
    s.Parse(bom + bom + "#Quillmaker store 1\n[VERSION]\nTYPE=Workspace\n#end\n");
    EXPECT_EQ(s.ReadValue("VERSION", "TYPE"), "");
}

TEST(Store, WrittenOrderIsKeptEvenAcrossSections) {
    clsStore s;
    s.WriteValue("A", "1", "x");
    s.WriteValue("B", "1", "y");
    s.WriteValue("A", "2", "z");
    s.WriteValue("A", "1", "x2");
    EXPECT_EQ(QString::fromUtf8(s.Serialize()), "#Quillmaker store 1\n[A]\n1=x2\n[B]\n1=y\n[A]\n2=z\n#end\n");
}

TEST(Store, NamesCompareExactlyAndAFileMayHoldANameTwice) {
    clsStore s;
    s.WriteValue("Sec", "Key", "1");
    s.WriteValue("sec", "Key", "2");
    s.WriteValue("Sec", "key", "3");
    s.WriteValue("Sec ", "Key", "4");
    EXPECT_EQ(s.ReadValue("Sec", "Key"), "1");
    EXPECT_EQ(s.ReadValue("sec", "Key"), "2");
    EXPECT_EQ(s.ReadValue("Sec", "key"), "3");
    EXPECT_EQ(s.ReadValue("Sec ", "Key"), "4");
    EXPECT_EQ(s.ReadValue("SEC", "KEY"), "");

    // The same name twice, as a hand-edited file may hold it: the first is
    // read and replaced, and both are written back in their places.
    QTemporaryDir dir;
    const QString path = dir.filePath("twice");
    WriteBytes(path, "#Quillmaker store 1\n[A]\nk=first\n[B]\nx=1\n[A]\nk=second\n#end\n");
    clsStore t;
    t.StoreFile(path);
    t.LoadStore();
    EXPECT_EQ(t.ReadValue("A", "k"), "first");
    t.WriteValue("A", "k", "new");
    t.WriteValue("B", "y", "2");
    EXPECT_EQ(QString::fromUtf8(t.Serialize()),
              "#Quillmaker store 1\n[A]\nk=new\n[B]\nx=1\n[A]\nk=second\n[B]\ny=2\n#end\n");
    // Walking the values gives what a reader reads: the second name is passed over.
    QStringList seen;
    t.ForEach([&](const QString& sec, const QString& key, const QString& value) { seen << sec + '/' + key + '=' + value; });
    EXPECT_EQ(seen, QStringList({"A/k=new", "B/x=1", "B/y=2"}));

    // The same in a section of a few keys and in one of many (whose keys are
    // found through a table of their own), a name twice in a row or apart,
    // read before and after more keys are written to the section.
    for (const int keys : {3, 24, 25, 200}) {
        SCOPED_TRACE(keys);
        QByteArray bytes = "#Quillmaker store 1\n[A]\nd=first\nd=second\n";
        for (int i = 0; i < keys; ++i)
            bytes += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
        bytes += "[B]\nk0=b\n[A]\nk1=again\nd=third\n#end\n";
        clsStore u;
        u.Parse(bytes);
        const auto check = [&] {
            EXPECT_EQ(u.ReadValue("A", "d"), "first");
            EXPECT_EQ(u.ReadValue("B", "k0"), "b");
            for (int i = 0; i < keys; ++i)
                ASSERT_EQ(u.ReadValue("A", QStringLiteral("k%1").arg(i)), QString::number(i)) << i;
        };
        check();
        for (int i = 0; i < 2 * keys; ++i)
            u.WriteValue("A", QStringLiteral("n%1").arg(i), QString::number(-i));
        check();
        for (int i = 0; i < 2 * keys; ++i)
            ASSERT_EQ(u.ReadValue("A", QStringLiteral("n%1").arg(i)), QString::number(-i)) << i;
        u.WriteValue("A", "d", "new");
        EXPECT_TRUE(u.Serialize().startsWith("#Quillmaker store 1\n[A]\nd=new\nd=second\n"));
        EXPECT_TRUE(u.Serialize().contains("[A]\nk1=again\nd=third\n"));
    }
}

// A file far larger than what the reader decodes at once, with sections that
// come back after others, one section of many keys, the same values again and
// again, text beyond ASCII and a byte order mark at the start of lines.
TEST(Store, ABigFileReadsBackAsWritten) {
    clsStore out;
    QList<std::array<QString, 3>> rows;
    for (int i = 0; i < 3000; ++i) {
        const QString section = QStringLiteral("FIELD%1").arg(i % 700);   // each section comes back
        const QString key = i % 5 ? QStringLiteral("K%1").arg(i % 40) : QStringLiteral("\uFEFFK%1").arg(i);
        const QString value = i % 3 ? QStringLiteral("True") : QStringLiteral("Größe %1 – 日本\\n").arg(i);
        out.WriteValue(section, key, value);
        out.WriteValue(QStringLiteral("LIBRARY"), QStringLiteral("FILE%1").arg(i), value);
        rows.append({section, key, value});
        rows.append({QStringLiteral("LIBRARY"), QStringLiteral("FILE%1").arg(i), value});
    }
    const QByteArray bytes = out.Serialize();
    ASSERT_GT(bytes.size(), 100000);
    clsStore in;
    in.Parse(bytes);
    for (const auto& r : rows)
        ASSERT_EQ(in.ReadValue(r[0], r[1]), out.ReadValue(r[0], r[1])) << qPrintable(r[0] + u' ' + r[1]);
    EXPECT_EQ(in.Serialize(), bytes);

    // A damaged line far into the file is named by its number; a file that is
    // not UTF-8 text is reported as such wherever the bad byte stands.
    const qsizetype late = bytes.indexOf("[FIELD5]", bytes.size() / 2);
    const qsizetype lateLine = bytes.left(late).count('\n') + 1;
    struct {
        QByteArray bytes;
        QString description;
    } cases[] = {
        {bytes.left(late) + "[broken\n" + bytes.mid(late), QStringLiteral("The file  is damaged (line %1).").arg(lateLine)},
        {bytes.left(late) + "[broken\n" + bytes.mid(late, bytes.size() - late - 5) + "\xc3\n#end\n",
         QStringLiteral("The file  is damaged (not UTF-8 text).")},
    };
    for (const auto& c : cases) {
        try {
            clsStore s;
            s.Parse(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const Err& e) {
            EXPECT_EQ(e.Number(), ErrNo::InvalidFileFormat);
            EXPECT_EQ(e.Description(), c.description);
        }
    }
}

// A long value (a template's text) is escaped and unescaped a run at a time:
// escapes at its ends, side by side and across the file's pieces come back,
// and a bad escape in it is refused as in a short one.
TEST(Store, ALongValuesEscapesComeBackAndABadOneIsRefused) {
    QString text = QStringLiteral("\\\r\n");
    for (int i = 0; text.size() < 150000; ++i)
        text += QStringLiteral("\tline %1 = [x] \\%2\r\n").arg(i).arg(i % 7 ? QString() : QStringLiteral("\\\\"));
    text += QChar(0);
    for (const qsizetype size : {qsizetype(5000), text.size()}) {
        clsStore out;
        out.WriteValue("TEMPLATE", "TEXT", text.left(size));
        out.WriteValue("TEMPLATE", "AFTER", "x");
        const QByteArray bytes = out.Serialize();
        clsStore in;
        in.Parse(bytes);
        EXPECT_EQ(in.ReadValue("TEMPLATE", "TEXT"), text.left(size)) << size;
        EXPECT_EQ(in.ReadValue("TEMPLATE", "AFTER"), "x");
        EXPECT_EQ(in.Serialize(), bytes);

        const qsizetype value = bytes.indexOf("TEXT=") + 5;
        const qsizetype end = bytes.indexOf('\n', value);
        for (const QByteArray& damaged : {bytes.left(end) + "\\" + bytes.mid(end),
                                          bytes.left(end) + "\\q" + bytes.mid(end)})
            EXPECT_EQ(ErrorOf([&] { clsStore().Parse(damaged); }), ErrNo::InvalidFileFormat) << size;
    }
    // A text goes out in pieces of UTF-8: a pair of surrogates is never cut,
    // whichever half would end a piece.
    for (const QString& before : {QString(), QStringLiteral("a")}) {
        const QString pairs = before + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40000);
        clsStore out;
        out.WriteValue("TEMPLATE", "TEXT", pairs);
        clsStore in;
        in.Parse(out.Serialize());
        EXPECT_EQ(in.ReadValue("TEMPLATE", "TEXT"), pairs) << before.size();
    }
}

// A big file (a data object of many thousand fields) takes longer to read than
// a window may stay unanswered: read under the busy pointer, it leaves the
// window served as it goes; read by work that holds none, it serves nothing.
TEST(Store, ABigFileIsReadWithTheWindowServedUnderTheBusyPointer) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.qmd");
    clsStore out;
    out.StoreFile(path);
    for (int i = 1; i <= 5000; ++i)
        out.WriteValue(QStringLiteral("FIELD%1").arg(i), QStringLiteral("Name"), QStringLiteral("Orders.Field%1").arg(i));
    out.SaveStore();
    ASSERT_GT(QFileInfo(path).size(), 100000);

    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "under the busy pointer" : "without it");
        clsMousePointer pointer;
        if (busy)
            pointer.SetMouse();
        int served = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++served; });
        timer.start(0);
        clsStore in;
        in.StoreFile(path);
        in.LoadStore();
        EXPECT_EQ(in.ReadValue("FIELD5000", "Name"), "Orders.Field5000");
        EXPECT_EQ(served > 0, busy);
    }
}

// A file is read a piece at a time: what it gives is what the same bytes
// give held whole, with lines far longer than a piece (a template's text is
// one line), characters of several bytes at every offset, and damage or a
// byte that is not UTF-8 far into it.
TEST(Store, AFileReadsAsItsBytesHeldWhole) {
    QTemporaryDir dir;
    clsStore out;
    for (int i = 0; i < 2000; ++i) {
        const QString value = QStringLiteral("Größe – 日本 %1").arg(i).repeated(1 + i % 7);
        out.WriteValue(QStringLiteral("FIELD%1").arg(i), QStringLiteral("Name"), value);
        if (i % 500 == 7)   // ~200,000 characters of 1 to 4 bytes on one line
            out.WriteValue(QStringLiteral("TEMPLATE%1").arg(i), QStringLiteral("TEXT"),
                           QStringLiteral("%FOR_EACH_FLD%\r\n€𝄞x").repeated(9000 + i));
    }
    const QByteArray bytes = out.Serialize();
    ASSERT_GT(bytes.size(), 1000000);
    const qsizetype late = bytes.indexOf("[FIELD1999]");
    const qsizetype lateLine = bytes.left(late).count('\n') + 1;
    struct {
        QByteArray bytes;
        qint32 err;
        QString description;   // "FILE" stands for the file's path
    } cases[] = {
        {bytes, 0, {}},
        {bytes.left(bytes.size() - 1), 0, {}},   // no "\n" after the end line
        {bytes.left(late) + "[broken\n" + bytes.mid(late), ErrNo::InvalidFileFormat,
         QStringLiteral("The file FILE is damaged (line %1).").arg(lateLine)},
        {bytes.left(late) + "[broken\n" + bytes.mid(late, bytes.size() - late - 5) + "\xc3\n#end\n",
         ErrNo::InvalidFileFormat, QStringLiteral("The file FILE is damaged (not UTF-8 text).")},
        {bytes.left(bytes.size() - 6), ErrNo::InvalidFileFormat, QStringLiteral("The file FILE is incomplete.")},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::number(n++));
        WriteBytes(path, c.bytes);
        clsStore in;
        in.StoreFile(path);
        try {
            in.LoadStore();
            EXPECT_EQ(c.err, 0) << n;
            EXPECT_EQ(in.Serialize(), bytes) << n;
        } catch (const Err& e) {
            EXPECT_EQ(e.Number(), c.err) << n;
            EXPECT_EQ(e.Description(), QString(c.description).replace("FILE", QDir::toNativeSeparators(path))) << n;
        }
    }
}

// Entries that hold the same text, as written or as read: a new value for one
// of them leaves the others as they were; an empty value stays what it was
// written as, null or not.
TEST(Store, AValueHeldByManyEntriesChangesForOneAlone) {
    const QString empty = QStringLiteral(""), null;
    clsStore out;
    for (const char* k : {"a", "b", "c"})
        out.WriteValue("S", k, "True");
    out.WriteValue("S", "null", null);
    out.WriteValue("S", "empty", empty);
    out.WriteValue("S", "b", "False");
    EXPECT_EQ(out.ReadValue("S", "a"), "True");
    EXPECT_EQ(out.ReadValue("S", "b"), "False");
    EXPECT_EQ(out.ReadValue("S", "c"), "True");
    EXPECT_EQ(out.ReadValue("S", "null").isNull(), null.isNull());
    EXPECT_EQ(out.ReadValue("S", "empty").isNull(), empty.isNull());

    clsStore in;
    in.Parse(out.Serialize());
    in.WriteValue("S", "a", "x");
    in.WriteValue("S", "a", "y");
    in.WriteValue("S", "b", "True");
    EXPECT_EQ(in.ReadValue("S", "a"), "y");
    EXPECT_EQ(in.ReadValue("S", "b"), "True");
    EXPECT_EQ(in.ReadValue("S", "c"), "True");
    EXPECT_EQ(QString::fromUtf8(in.Serialize()),
              "#Quillmaker store 1\n[S]\na=y\nb=True\nc=True\nnull=\nempty=\n#end\n");
}

TEST(Store, LoadReplacesEveryValue) {
    QTemporaryDir dir;
    clsStore a;
    a.StoreFile(dir.filePath("a"));
    a.WriteValue("S", "only-a", "1");
    a.SaveStore();
    clsStore b;
    b.StoreFile(dir.filePath("b"));
    b.WriteValue("S", "only-b", "2");
    b.SaveStore();

    clsStore s;
    s.StoreFile(dir.filePath("a"));
    s.LoadStore();
    s.StoreFile(dir.filePath("b"));
    s.LoadStore();
    EXPECT_EQ(s.ReadValue("S", "only-a"), "");
    EXPECT_EQ(s.ReadValue("S", "only-b"), "2");
}

TEST(Store, ForeignAndDamagedFiles) {
    QTemporaryDir dir;
    struct {
        QByteArray bytes;
        qint32 err;   // 0: loads no values without an error
    } cases[] = {
        {"", 0},
        {"[VERSION]\nTYPE=Data Object\n", 0},
        {"#Quillmaker store 10\n[A]\nk=v\n", 0},
        {"#Quillmaker store 1\nk=v\n", ErrNo::InvalidFileFormat},
        {"#Quillmaker store 1\n[A\nk=v\n", ErrNo::InvalidFileFormat},
        {"#Quillmaker store 1\n[A]\nno equals\n", ErrNo::InvalidFileFormat},
        {"#Quillmaker store 1\n[A]\nk=bad\\q\n", ErrNo::InvalidFileFormat},
        {"#Quillmaker store 1\n[A]\nk=dangling\\", ErrNo::InvalidFileFormat},
        {"#Quillmaker store 1\r\n#end\r\n", 0},
        {"#Quillmaker store 1\n[A]\nk=v\n", ErrNo::InvalidFileFormat},            // cut before the end line
        {"#Quillmaker store 1\n[A]\nk=v\n#en", ErrNo::InvalidFileFormat},         // cut inside it
        {"#Quillmaker store 1\n#end\n[A]\nk=v\n", ErrNo::InvalidFileFormat},    // more after it
        {"#Quillmaker store 1\n[A]\nk=\xc3\n#end\n", ErrNo::InvalidFileFormat},  // not UTF-8
    };
    int n = 0;
    for (auto& c : cases) {
        const QString path = dir.filePath(QString::number(n++));
        WriteBytes(path, c.bytes);
        clsStore s;
        s.WriteValue("A", "k", "before");
        s.StoreFile(path);
        EXPECT_EQ(ErrorOf([&] { s.LoadStore(); }), c.err) << c.bytes.constData();
        EXPECT_EQ(s.ReadValue("A", "k"), "");
    }
    clsStore s;
    s.StoreFile(dir.filePath("none"));
    EXPECT_EQ(ErrorOf([&] { s.LoadStore(); }), ErrNo::FileNotFound);
}

// A line ends in LF, CR LF or CR alone (as old Mac editors save), or in any
// mix of them: each form reads as the file as written, a CR LF is one line
// end also where the file's pieces part it, and a damaged line is named by
// the same number in every form.
TEST(Store, EveryFormOfLineEndReadsTheSame) {
    QTemporaryDir dir;
    clsStore out;
    out.WriteValue("VERSION", "TYPE", "Workspace");
    out.WriteValue("FILES", "FILE1", "Fruit Shop.qol");
    out.WriteValue("Fruit Shop.qol", "TYPE", "1");
    out.WriteValue("Fruit Shop.qol", "PAD", "");
    out.WriteValue("WHERE", "TEXT", "a = 1\r\nAND b = 2\rc\n");   // a value's line breaks stay escaped
    const QByteArray lines = out.Serialize();
    // PAD makes the file long enough to be read in pieces, with the first
    // piece (65,536 bytes) ending between the CR and the LF of its line end.
    const qsizetype padAt = lines.indexOf("PAD=") + 4;
    const qsizetype padLength = 65535 - padAt - lines.left(padAt).count('\n');
    const QByteArray lf = lines.left(padAt) + QByteArray(padLength, 'x') + lines.mid(padAt);
    ASSERT_TRUE(lf.contains("TEXT=a = 1\\r\\nAND b = 2\\rc\\n\n#end\n"));
    const qsizetype at = lf.indexOf("[WHERE]");
    const QByteArray damaged = lf.left(at) + "[broken\n" + lf.mid(at);
    const int damagedLine = int(lf.left(at).count('\n')) + 1;
    struct {
        const char* form;
        QByteArray (*convert)(QByteArray);
    } forms[] = {
        {"LF", [](QByteArray b) { return b; }},
        {"CR LF", [](QByteArray b) { return b.replace("\n", "\r\n"); }},
        {"CR", [](QByteArray b) { return b.replace('\n', '\r'); }},
        {"CR, LF and CR LF in turn",
         [](QByteArray b) {
             QByteArray m;
             int n = 0;
             for (const char c : b)
                 m += c != '\n' ? QByteArray(1, c) : QByteArray(std::array{"\r", "\n", "\r\n"}[n++ % 3]);
             return m;
         }},
    };
    ASSERT_EQ(forms[1].convert(lf).indexOf("xx\r\n"), 65533);
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        const QString path = dir.filePath(QString::fromLatin1(f.form));
        WriteBytes(path, f.convert(lf));
        clsStore in;
        in.StoreFile(path);
        in.LoadStore();
        EXPECT_EQ(in.ReadValue("FILES", "FILE1"), "Fruit Shop.qol");
        EXPECT_EQ(in.ReadValue("Fruit Shop.qol", "TYPE"), "1");
        EXPECT_EQ(in.ReadValue("Fruit Shop.qol", "PAD"), QString(padLength, u'x'));
        EXPECT_EQ(in.ReadValue("WHERE", "TEXT"), "a = 1\r\nAND b = 2\rc\n");

        WriteBytes(path, f.convert(damaged));
        try {
            in.LoadStore();
            ADD_FAILURE() << "no error";
        } catch (const Err& e) {
            EXPECT_EQ(e.Description(), QStringLiteral("The file %1 is damaged (line %2).")
                                           .arg(QDir::toNativeSeparators(path))
                                           .arg(damagedLine));
        }
    }
}

// What begins as text in another Unicode form, or with a NUL in the line that
// should hold the signature, is refused with the reason, in the words of the
// other refusals; other files without the signature load no values as before.
TEST(Store, ForeignTextIsRefusedWithItsReason) {
    QTemporaryDir dir;
    clsStore out;
    out.WriteValue("VERSION", "TYPE", "Workspace");
    const QString text = QString::fromUtf8(out.Serialize());
    const auto encoded = [](const QString& t, QStringEncoder::Encoding e, bool bom) {
        QStringEncoder encode(e, bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        return QByteArray(encode(t));
    };
    const auto utf16 = [&](QStringEncoder::Encoding e, bool bom) { return encoded(text, e, bom); };
    // Greek, an emoji and Latin letters in the first line: not every character is below U+0100.
    const QString greek = QStringLiteral("\u0393\u03B5\u03B9\u03AC \U0001F600 sou, [Kalimera]\n");
    const QString utf16Why = QStringLiteral("The file FILE is UTF-16 text; save it as UTF-8.");
    const QString utf32Why = QStringLiteral("The file FILE is UTF-32 text; save it as UTF-8.");
    const QString nulWhy = QStringLiteral("The file FILE is not text (it holds a NUL byte).");
    QByteArray numbers;   // 32-bit numbers, as a program stores them
    for (char n = 1; n <= 16; ++n)
        numbers += QByteArray(1, n) + QByteArray(3, '\0');
    struct {
        const char* what;
        QByteArray bytes;
        QString why;   // empty: no values, no error
    } cases[] = {
        {"UTF-16 LE with its byte order mark", utf16(QStringEncoder::Utf16LE, true), utf16Why},
        {"UTF-16 BE with its byte order mark", utf16(QStringEncoder::Utf16BE, true), utf16Why},
        {"UTF-16 LE without", utf16(QStringEncoder::Utf16LE, false), utf16Why},
        {"UTF-16 BE without", utf16(QStringEncoder::Utf16BE, false), utf16Why},
        {"UTF-16 of anything", QByteArray("\xFF\xFEh\0i\0", 6), utf16Why},
        {"UTF-16 LE of Greek and an emoji", encoded(greek, QStringEncoder::Utf16LE, false), utf16Why},
        {"UTF-16 BE of Greek and an emoji", encoded(greek, QStringEncoder::Utf16BE, false), utf16Why},
        {"UTF-32 LE", QByteArray("\xFF\xFE\0\0#\0\0\0", 8), utf32Why},
        {"UTF-32 LE with its byte order mark", encoded(text, QStringEncoder::Utf32LE, true), utf32Why},
        {"UTF-32 BE with its byte order mark", encoded(text, QStringEncoder::Utf32BE, true), utf32Why},
        {"UTF-32 LE without", encoded(text, QStringEncoder::Utf32LE, false), utf32Why},
        {"UTF-32 BE without", encoded(text, QStringEncoder::Utf32BE, false), utf32Why},
        {"UTF-32 LE of Greek and an emoji", encoded(greek, QStringEncoder::Utf32LE, false), utf32Why},
        {"UTF-32 BE of Greek and an emoji", encoded(greek, QStringEncoder::Utf32BE, false), utf32Why},
        {"UTF-32 of two letters", QByteArray("a\0\0\0\n\0\0\0", 8), utf32Why},
        {"32-bit numbers", numbers, nulWhy},
        {"text with a NUL in an odd place", QByteArray("hello\0world, and more of it\n", 28), nulWhy},
        {"text with a NUL in an even place", QByteArray("hell\0 world, and more of it\n", 28), nulWhy},
        {"UTF-8 text after a NUL", QByteArray(1, '\0') + QStringLiteral("\u00C4pfel und Birnen\n").toUtf8(),
         nulWhy},
        {"a NUL before the signature", QByteArray(1, '\0') + out.Serialize(), nulWhy},
        {"a NUL inside it", QByteArray("#Quill\0maker store 1\n#end\n", 26), nulWhy},
        {"a NUL after a byte order mark", QByteArray("\xEF\xBB\xBF\0\n", 5), nulWhy},
        {"NULs only", QByteArray(4096, '\0'), nulWhy},
        {"an Access file's start", QByteArray("\0\x01\0\0Standard Jet DB\0", 20), nulWhy},
        {"a NUL after the first line", QByteArray("plain text\n\0", 12), {}},
        {"one letter and a NUL", QByteArray("a\0\n", 3), nulWhy},
        {"plain text", "[VERSION]\nTYPE=Workspace\n", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::number(n++));
        WriteBytes(path, c.bytes);
        clsStore in;
        in.StoreFile(path);
        try {
            in.LoadStore();
            EXPECT_TRUE(c.why.isEmpty());
            EXPECT_EQ(in.ReadValue("VERSION", "TYPE"), "");
        } catch (const Err& e) {
            EXPECT_EQ(e.Number(), ErrNo::InvalidFileFormat);
            EXPECT_EQ(e.Description(), QString(c.why).replace("FILE", QDir::toNativeSeparators(path)));
        }
    }
}

TEST(Store, FailedSaveLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lib.qol");
    clsStore s;
    s.StoreFile(path);
    s.WriteValue("VERSION", "TYPE", "old");
    s.SaveStore();
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();

    // A file-size limit makes the write fail part-way, even for root.
    clsStore t;
    t.StoreFile(path);
    t.WriteValue("VERSION", "TYPE", QString(200000, u'x'));
    qint32 err = 0;
    WithFileSizeLimit(4096, [&] { err = ErrorOf([&] { t.SaveStore(); }); });

    EXPECT_EQ(err, ErrNo::PathFileAccess);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"lib.qol"}));   // no temporary left

    clsStore u;
    u.StoreFile(dir.filePath("no/such/folder/x.qol"));
    EXPECT_EQ(ErrorOf([&] { u.SaveStore(); }), ErrNo::PathNotFound);
}

// A writer that has every value at hand writes them straight to the file:
// the same bytes as a store given the same values, escapes, a section that
// comes back after another and a text of many pieces included.
TEST(Store, AWriterWritesWhatTheStoreWrites) {
    QTemporaryDir dir;
    QList<std::array<QString, 3>> rows = {
        {"VERSION", "TYPE", "Data Object"},
        {"VEXA", "WHERE", "a = 1\r\nAND b = 'x'\nc"},
        {"VEXA", "k=ey[1]", "back\\slash\\n"},
        {"[odd]] name\\", "=", "="},
        {"", "", ""},
        {"VEXA", "LATER", "Größe – 日本"},
    };
    for (int i = 0; i < 4000; ++i)
        rows.append({QStringLiteral("FIELD%1").arg(i / 19), QStringLiteral("K%1").arg(i % 19),
                     QStringLiteral("value %1\t").arg(i)});
    rows.append({"LONG", "TEXT", QString(100000, u'\n')});
    clsStore store;
    const QString path = dir.filePath("a.qmd");
    {
        clsStore::Writer w(path);
        for (const auto& r : rows) {
            w.WriteValue(r[0], r[1], r[2]);
            store.WriteValue(r[0], r[1], r[2]);
        }
        w.Commit();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), store.Serialize());

    // Without a commit, or where the write fails, the old file stays as it
    // was and no temporary file is left.
    const QByteArray before = store.Serialize();
    {
        clsStore::Writer w(path);
        w.WriteValue("VERSION", "TYPE", "new");
    }
    qint32 err = 0;
    WithFileSizeLimit(4096, [&] {
        err = ErrorOf([&] {
            clsStore::Writer w(path);
            w.WriteValue("VERSION", "TYPE", QString(200000, u'x'));
            w.Commit();
        });
    });
    EXPECT_EQ(err, ErrNo::PathFileAccess);
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.qmd"}));
    EXPECT_EQ(ErrorOf([&] { clsStore::Writer w(dir.filePath("no/such/folder/x.qmd")); }), ErrNo::PathNotFound);
}

TEST(Store, ShortWriteLeavesTheOldFileWhole) {
    // A size limit cuts the write short the way a full disk does, also for root.
    QTemporaryDir dir;
    const QString path = dir.filePath("a.qmd");
    WriteBytes(path, "#Quillmaker store 1\n[A]\nk=old\n#end\n");
    clsStore t;
    t.StoreFile(path);
    t.WriteValue("A", "k", QString(200, u'x'));
    qint32 err = 0;
    WithFileSizeLimit(64, [&] { err = ErrorOf([&] { t.SaveStore(); }); });
    EXPECT_EQ(err, ErrNo::PathFileAccess);
    clsStore back;
    back.StoreFile(path);
    back.LoadStore();
    EXPECT_EQ(back.ReadValue("A", "k"), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.qmd"});
}

TEST(Store, RelativeAndFullPathsAreInverse) {
    const QString base = "/home/u/Data/lib.qol";
    struct {
        const char* path;
        const char* relative;
    } cases[] = {
        {"/home/u/Data/a.qmd", "a.qmd"},
        {"/home/u/Data/sub/a b.qmd", "sub/a b.qmd"},
        {"/home/u/a.qmd", "../a.qmd"},
        {"/home/v/x/a.qmd", "../../v/x/a.qmd"},
        {"/tmp/other/a.qmd", "/tmp/other/a.qmd"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(clsStore::RelativePath(base, c.path), c.relative);
        EXPECT_EQ(clsStore::FullPath(base, clsStore::RelativePath(base, c.path)), c.path);
    }
    EXPECT_EQ(clsStore::FullPath(base, "sub\\a.qmd"), "/home/u/Data/sub/a.qmd");
    EXPECT_EQ(clsStore::FullPath(base, "..\\x\\a.qmd"), "/home/u/x/a.qmd");
    EXPECT_EQ(clsStore::FullPath(base, ""), "");
}

TEST(Store, WhatIsNoPlainFileOfSaneSizeIsRefusedByName) {
    QTemporaryDir dir;
    // A FIFO would block the open until a writer came: it is refused at once.
    // (Should the check ever go, the writer below lets the test end, failing.)
    const QString fifo = dir.filePath("lib.qol");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::thread unblock([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    // A sparse file that claims 4 GB is refused before a byte is read.
    const QString sparse = dir.filePath("big.qol");
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(4) << 30));
    }
    struct {
        QString path;
        qint32 err;
    } cases[] = {
        {fifo, ErrNo::PermissionDenied},
        {sparse, ErrNo::OutOfMemory},
        {"/proc/self/pagemap", ErrNo::OutOfMemory},   // a "regular file" whose size says 0 and never ends
        {dir.path(), ErrNo::PermissionDenied},
    };
    for (auto& c : cases) {
        clsStore s;
        s.StoreFile(c.path);
        try {
            s.LoadStore();
            ADD_FAILURE() << qPrintable(c.path) << " loaded";
        } catch (const Err& e) {
            EXPECT_EQ(e.Number(), c.err) << qPrintable(c.path);
            EXPECT_TRUE(e.Description().contains(c.path)) << qPrintable(e.Description());
        }
    }
    unblock.join();
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
// A field of /proc/self/status, in KB.
long StatusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    return -1;
}
} // namespace

// Reading a file costs about what its values take as text (UTF-16, twice the
// bytes of ASCII), however long one value is: a workspace whose name is tens
// of megabytes long is held once, not as bytes, a decoded copy and a copy of
// that. Measured in a child of its own, as the rise of the resident set's
// peak over what was resident before the read. (Under the sanitizers, whose
// allocators keep what is freed, the figure says nothing: skipped there.)
TEST(Store, ReadingAFileCostsAboutTwiceItsSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.qmw");
    constexpr qsizetype kValue = 48 << 20;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(clsStore::kSignature) + "\n[WORKSPACE]\nNAME=");
        const QByteArray chunk(1 << 20, 'n');
        for (qsizetype i = 0; i < kValue / chunk.size(); ++i)
            f.write(chunk);
        f.write("\nTYPE=1\n" + QByteArray(clsStore::kEndLine) + "\n");
    }
    const qint64 fileKb = QFileInfo(path).size() / 1024;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        long rise = -1;
        {
            // The peak is reset to what is resident now.
            QFile clear(QStringLiteral("/proc/self/clear_refs"));
            if (clear.open(QIODevice::WriteOnly) && clear.write("5") == 1) {
                clear.close();
                const long before = StatusKb("VmRSS:");
                clsStore s;
                s.StoreFile(path);
                s.LoadStore();
                if (s.ReadValue(QStringLiteral("WORKSPACE"), QStringLiteral("NAME")).size() == kValue)
                    rise = StatusKb("VmHWM:") - before;
            }
        }
        (void)!::write(pipeFds[1], &rise, sizeof rise);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    long rise = -2;
    const ssize_t got = ::read(pipeFds[0], &rise, sizeof rise);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, ssize_t(sizeof rise));
    ASSERT_GE(rise, 0) << "the child could not read the file or measure its memory";
    EXPECT_LE(rise, fileKb * 23 / 10) << "a file of " << fileKb << " KB took " << rise << " KB more at its peak";
}
#endif
