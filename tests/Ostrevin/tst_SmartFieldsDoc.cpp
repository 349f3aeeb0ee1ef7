// The smart-field reference in docs/ says what the program does. Every
// built-in smart field is listed once, with the text the delivered catalogue
// keeps for it. Every example is read from the reference itself and run
// through the code writer, on the data object of the examples folder that it
// names, to the very text it shows, so that the reference and the program
// cannot part.
//
// An example is either a code span, the word "gives" and a code span, in a
// paragraph or list item that names its data object before it with
// On "name", ... :
//     On "Fruit", `%FLD_COUNT%` gives `11`.
// or, for text of several lines, two code blocks:
//     On "Fruit", this template:
//     ```
//     ...
//     ```
//     gives:
//     ```
//     ...
//     ```
// (with an empty line between each part). A code span reads as it shows:
// one blank at each end goes when it has one at both.

#include "OstrevinFixture.h"
#include "clsGenCode.h"
#include "clsStore.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaLib.h"
#include "colVexas.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

QString ReadDoc() {
    QFile doc(QStringLiteral(QM_SMART_FIELDS_DOC));
    EXPECT_TRUE(doc.open(QIODevice::ReadOnly)) << QM_SMART_FIELDS_DOC;
    return QString::fromUtf8(doc.readAll());
}

struct DocExample {
    QString object;     // the data object's name
    QString tmpl;       // the template's text, lines ended by CR LF
    QString expected;   // the generated text
    qsizetype line;     // where the example stands in the reference
};

qsizetype LineAt(const QString& doc, qsizetype pos) { return doc.left(pos).count(u'\n') + 1; }

// A code span's text as a reader sees it.
QString SpanText(QString s) {
    if (s.size() >= 2 && s.startsWith(u' ') && s.endsWith(u' ') && !s.trimmed().isEmpty())
        s = s.mid(1, s.size() - 2);
    return s;
}

QString Crlf(QString s) { return s.replace(u'\n', QStringLiteral("\r\n")); }

// Every example of the reference, in the order written; each fault of form
// (an example without its data object, a code block that is no example) is
// reported as a failure.
QList<DocExample> Examples(const QString& doc) {
    QList<DocExample> out;
    static const QRegularExpression block(QStringLiteral("[Oo]n \"([^\"\\n]+)\", this template:\\n\\n```\\n((?:.*\\n)*?)```\\n\\n"
                                                         "gives:\\n\\n```\\n((?:.*\\n)*?)```\\n"));
    // What is left keeps its lines, for the line numbers below.
    QString rest;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : block.globalMatch(doc)) {
        out << DocExample{m.captured(1), Crlf(m.captured(2).chopped(1)), Crlf(m.captured(3).chopped(1)),
                          LineAt(doc, m.capturedStart())};
        rest += doc.mid(from, m.capturedStart() - from) + QString(m.captured().count(u'\n'), u'\n');
        from = m.capturedEnd();
    }
    rest += doc.mid(from);
    EXPECT_EQ(rest.count(QStringLiteral("```")), 0) << "a code block of the reference is not an example";

    // Paragraphs and list items: a new one at an empty line or a line that begins a list item or a table row.
    static const QRegularExpression inlineRe(QStringLiteral("[Oo]n \"([^\"]+)\"|`([^`]*)` gives `([^`]*)`"));
    const QStringList lines = rest.split(u'\n');
    QString para;
    qsizetype paraLine = 0;
    auto flush = [&] {
        QString object;
        qsizetype pairs = 0;
        for (const QRegularExpressionMatch& m : inlineRe.globalMatch(para)) {
            if (m.hasCaptured(1)) {
                object = m.captured(1);
                continue;
            }
            EXPECT_FALSE(object.isEmpty()) << "line " << paraLine << ": an example names no data object before it";
            out << DocExample{object, SpanText(m.captured(2)), SpanText(m.captured(3)), paraLine};
            ++pairs;
        }
        // A text shown as what something gives is an example, and so is run.
        EXPECT_EQ(para.count(QStringLiteral("gives `")), pairs)
            << "line " << paraLine << ": what something gives is not written as an example";
        para.clear();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'-') || line.startsWith(u'|') || line.startsWith(u'#'))
            flush();
        if (para.isEmpty())
            paraLine = i + 1;
        para += (para.isEmpty() ? QString() : QStringLiteral(" ")) + line;
    }
    flush();
    return out;
}

// The data objects a reader gets by opening the libraries of the examples folder.
QMap<QString, std::shared_ptr<clsVexa>> ExampleDataObjects() {
    QMap<QString, std::shared_ptr<clsVexa>> out;
    const QDir folder(QStringLiteral(QM_EXAMPLES));
    for (const QString& file : folder.entryList({QStringLiteral("*.qol")}, QDir::Files)) {
        clsStore st;
        st.StoreFile(folder.filePath(file));
        st.LoadStore();
        clsVexaLib lib;
        lib.setName(st.ReadValue("LIBRARY", "NAME"));
        lib.setFileName(folder.filePath(file));
        EXPECT_TRUE(lib.InitLib(&st)) << file.toStdString();
        for (const auto& v : *lib.Vexas())
            out.insert(v->Name(), v);
    }
    return out;
}

// A template's text for a failure's message, one line of the reference to a line.
std::string Shown(QString s) { return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString(); }

} // namespace

class SmartFieldsDoc : public OstrevinFixture {
protected:
    void SetUp() override {
        OstrevinFixture::SetUp();
        lib.InitLib();
        gen.setUserName(QStringLiteral("jdoe"));
        gen.setClock([] { return QDate(2024, 3, 7); });
        gen.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    QString Generate(const QString& text, const clsVexa& v) const {
        clsTmpl t;
        t.setText(text);
        return gen.GenCode(*lib.SFs(), v, t);
    }
    clsTmplLib lib;
    clsGenCode gen;
};

TEST_F(SmartFieldsDoc, ListsEveryBuiltInSmartFieldWithItsCatalogueText) {
    QMap<QString, QString> catalogue;
    for (const auto& sf : *lib.SFs())
        catalogue.insert(sf->Name(), sf->Help());
    ASSERT_FALSE(catalogue.isEmpty());

    const QString doc = ReadDoc();
    // A table row: | `%NAME%` | what it gives |
    const QRegularExpression row(QStringLiteral("^\\| `(%[^`]+%)` \\| (.*) \\|$"),
                                 QRegularExpression::MultilineOption);
    QMap<QString, int> listed;
    for (const QRegularExpressionMatch& m : row.globalMatch(doc)) {
        const QString name = m.captured(1);
        ++listed[name];
        ASSERT_TRUE(catalogue.contains(name)) << "the reference lists " << name.toStdString()
                                              << ", which the catalogue does not hold";
        EXPECT_EQ(m.captured(2), catalogue.value(name)) << name.toStdString();
    }
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it)
        EXPECT_EQ(listed.value(it.key()), 1) << it.key().toStdString() << " is listed this many times";

    // The examples use only smart fields that exist.
    const QRegularExpression token(QStringLiteral("%[A-Z0-9_/]+%"));
    for (const QRegularExpressionMatch& m : token.globalMatch(doc))
        EXPECT_TRUE(catalogue.contains(m.captured())) << m.captured().toStdString();
}

TEST_F(SmartFieldsDoc, EveryExampleGivesTheTextItShows) {
    const auto objects = ExampleDataObjects();
    const QList<DocExample> examples = Examples(ReadDoc());
    ASSERT_FALSE(examples.isEmpty());
    for (const DocExample& e : examples) {
        const auto v = objects.value(e.object);
        if (!v) {
            ADD_FAILURE() << "line " << e.line << ": no library of the examples folder holds a data object \""
                          << e.object.toStdString() << "\"";
            continue;
        }
        EXPECT_EQ(Generate(e.tmpl, *v).toStdString(), e.expected.toStdString())
            << "line " << e.line << ", on \"" << e.object.toStdString() << "\":\n" << Shown(e.tmpl);
    }
}

// The reference says that a stored procedure's loops and values do on a data
// object made from one what the query's do on a query, and shows only the
// query's: each example on a query holds with the stored procedure's smart
// fields on the same data object made a stored procedure's, but for a
// "%QRY_OWNER%" that no loop fills in, which the reference sets apart.
TEST_F(SmartFieldsDoc, QueryExamplesHoldForAStoredProcedure) {
    const auto objects = ExampleDataObjects();
    auto sp = [](QString s) {
        return s.replace(QStringLiteral("%FOR_EACH_QRY_"), QStringLiteral("%FOR_EACH_SP_"))
            .replace(QStringLiteral("%QRY_"), QStringLiteral("%SP_"))
            .replace(QStringLiteral("%QUERY_NAME%"), QStringLiteral("%SP_NAME%"));
    };
    qsizetype run = 0;
    for (const DocExample& e : Examples(ReadDoc())) {
        const auto v = objects.value(e.object);
        if (!v || v->VexaType() != eQuery || e.tmpl.contains(QStringLiteral("%QRY_OWNER%")))
            continue;
        v->setVexaType(eStoredProc);
        EXPECT_EQ(Generate(sp(e.tmpl), *v).toStdString(), sp(e.expected).toStdString())
            << "line " << e.line << ", on \"" << e.object.toStdString() << "\" made a stored procedure's:\n"
            << Shown(sp(e.tmpl));
        v->setVexaType(eQuery);
        ++run;
    }
    EXPECT_GT(run, 0);
}
