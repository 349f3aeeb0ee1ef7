// Smart-field colouring of a whole template, as opening a template or changing
// the fonts does it: templates of 100 to 5,000 lines with two smart fields a
// line, coloured in a QTextEdit through the rich text box.
#include "SmartFieldColouring.h"
#include "clsRichTextBox.h"
#include "colSFs.h"

#include <QApplication>
#include <QStringList>
#include <QTextEdit>
#include <benchmark/benchmark.h>

namespace {

void BM_HighLightSF(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    auto sfs = std::make_shared<colSFs>();
    for (const char* n : {"%FLD_NAME%", "%TABLE_NAME%", "%FOR_EACH_FLD%", "%END_FOR%", "%DATE%"})
        sfs->Add(QString::fromLatin1(n));
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("\tm_%fld_name% = rs(\"%fld_name%\") ' %table_name% line %1").arg(i);
    const SFStyles styles{QFont("DejaVu Sans Mono"), Qt::black, QFont("DejaVu Sans"), QColor(0, 0, 128)};

    QTextEdit edit;
    edit.resize(600, 400);
    edit.show();
    clsRichTextBox* box = clsRichTextBox::Of(&edit);
    for (auto _ : state) {
        state.PauseTiming();
        box->setText(text.join("\r\n"));
        state.ResumeTiming();
        General::HighLightSF(*box, sfs.get(), 0, box->TextLength(), styles);
    }
    state.counters["names"] = 3.0 * lines;
}
BENCHMARK(BM_HighLightSF)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
