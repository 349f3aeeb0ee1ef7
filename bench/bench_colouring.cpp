// Smart-field colouring of a whole template, as opening a template or changing
// the fonts does it: templates of 100 to 5,000 lines with three smart fields a
// line, put into a QTextEdit and coloured through the rich text box, beside
// the same text put into another QTextEdit with a plain QSyntaxHighlighter
// that colours every %NAME% as it goes in. The two take turns, round after
// round (each round begins with the other one); the table gives the medians.
//
//   bench_colouring [--rounds N]
#include "Rounds.h"
#include "SmartFieldColouring.h"
#include "clsRichTextBox.h"
#include "colSFs.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextEdit>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

int g_rounds = 9;

class PercentHighlighter : public QSyntaxHighlighter {
public:
    explicit PercentHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {
        m_format.setForeground(QColor(0, 0, 128));
        m_format.setFontFamilies({QStringLiteral("DejaVu Sans")});
    }

protected:
    void highlightBlock(const QString& text) override {
        for (auto it = m_token.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_format);
        }
    }

private:
    QRegularExpression m_token{QStringLiteral("%[A-Za-z_0-9]+%")};
    QTextCharFormat m_format;
};

void Compare(int lines) {
    auto sfs = std::make_shared<colSFs>();
    for (const char* n : {"%FLD_NAME%", "%TABLE_NAME%", "%FOR_EACH_FLD%", "%END_FOR%", "%DATE%"})
        sfs->Add(QString::fromLatin1(n));
    QStringList list;
    for (int i = 0; i < lines; ++i)
        list << QStringLiteral("\tm_%fld_name% = rs(\"%fld_name%\") ' %table_name% line %1").arg(i);
    const QString text = list.join("\r\n");
    const SFStyles styles{QFont("DejaVu Sans Mono"), Qt::black, QFont("DejaVu Sans"), QColor(0, 0, 128)};

    QTextEdit edit;
    edit.resize(600, 400);
    edit.show();
    clsRichTextBox* box = clsRichTextBox::Of(&edit);
    const auto program = [&] {
        box->setText(QString());
        return Rounds::Timed([&] {
            box->setText(text);
            General::HighLightSF(*box, sfs.get(), 0, box->TextLength(), styles);
        });
    };
    QTextEdit plain;
    plain.setFont(QFont("DejaVu Sans Mono"));
    plain.resize(600, 400);
    plain.show();
    // The highlighter colours each line as the text goes in.
    PercentHighlighter highlighter(plain.document());
    const auto peer = [&] {
        plain.clear();
        return Rounds::Timed([&] { plain.setPlainText(text); });
    };
    std::string load;
    const auto m = Rounds::Interleave(g_rounds, {program, peer}, &load);
    std::printf("%7d %7d %12.1f ms %12.1f ms %7.2fx %7.2fx   %s\n", lines, 3 * lines, m[0].wall, m[1].wall,
                m[0].wall / m[1].wall, m[0].cpu / m[1].cpu, load.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    g_rounds = Rounds::Count(argc, argv, g_rounds);
    std::printf("Smart-field colouring beside a QSyntaxHighlighter, medians of %d interleaved rounds\n", g_rounds);
    std::printf("%7s %7s %15s %15s %8s %8s   %s\n", "lines", "names", "program", "peer", "ratio", "cpu", "load");
    for (const int lines : {100, 1000, 5000})
        Compare(lines);
    return 0;
}
