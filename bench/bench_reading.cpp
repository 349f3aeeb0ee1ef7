// What reading a big file costs in memory: a workspace whose name value is
// tens or hundreds of MB, opened by the program as the user opens one, and a
// template file of as much text read by the keyed-value store, each beside
// a plain reader that decodes the same file into one string a piece at a time
// (the text held once in UTF-16: twice the file's size). Each read runs in a
// process of its own and reports the peak growth of its resident set.
//
//     bench_reading [--mb N ...]
#include "Global.h"
#include "ScriptedModal.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "clsApp.h"
#include "clsStore.h"
#include "mdcCodeGen.h"

#include <QApplication>
#include <QDir>
#include "ProcStatus.h"

#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

using ProcStatus::ResetPeak;
using ProcStatus::StatusMB;

QString LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 0);
}

// A workspace of no libraries whose NAME value is `mb` MB of letters.
void WriteWorkspace(const QString& path, int mb) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write("#Quillmaker store 1\n[VERSION]\nTYPE=Workspace\nNUMBER=1.00\n[WORKSPACE]\nNAME=");
    const QByteArray chunk = QByteArray("abcdefghijklmnopqrstuvwxyz").repeated(40330);   // about 1 MB
    const qint64 total = qint64(mb) * 1024 * 1024;
    for (qint64 written = 0; written < total; written += chunk.size())
        f.write(chunk.constData(), qMin<qint64>(chunk.size(), total - written));
    f.write("\n#end\n");
}

// A template file whose text is `mb` MB of short lines, each break stored
// escaped as the store writes it.
void WriteTemplate(const QString& path, int mb) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write("#Quillmaker store 1\n[VERSION]\nTYPE=Template\nNUMBER=1.00\n[TEMPLATE]\nNAME=Big\nTEXT=");
    const QByteArray chunk = QByteArray("\\tm_%FLD_NAME% = rs(\"%FLD_NAME%\")\\r\\n").repeated(30000);
    const qint64 total = qint64(mb) * 1024 * 1024;
    for (qint64 written = 0; written < total; written += chunk.size())
        f.write(chunk.constData(), qMin<qint64>(chunk.size(), total - written));
    f.write("\n#end\n");
}

// The child's side: one read, then the peak growth and what stays, in MB.
int OneRead(const QString& kind, const QString& path) {
    if (kind == QLatin1String("store")) {
        ResetPeak();
        const double before = StatusMB("VmRSS:");
        clsStore st;
        st.StoreFile(path);
        st.LoadStore();
        std::printf("%.1f %.1f\n", StatusMB("VmHWM:") - before, StatusMB("VmRSS:") - before);
        std::fflush(stdout);
        return st.ReadValue(QStringLiteral("TEMPLATE"), QStringLiteral("TEXT")).isEmpty();
    }
    if (kind == QLatin1String("program")) {
        TempSurroundings env;
        ScriptedMsgBox box;
        ScriptedModal modal;
        clsApp app;
        if (Global::SubMain() != Global::eStartUp::Running)
            qFatal("the program did not start");
        QApplication::processEvents();
        ResetPeak();
        const double before = StatusMB("VmRSS:");
        app.Explorer->OpenWorkSpace(path);
        std::printf("%.1f %.1f\n", StatusMB("VmHWM:") - before, StatusMB("VmRSS:") - before);
        std::fflush(stdout);
        app.Abandon();
        return 0;
    }
    ResetPeak();
    const double before = StatusMB("VmRSS:");
    QString text;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        text.reserve(f.size());
        QStringDecoder utf8(QStringDecoder::Utf8);
        QByteArray piece(1 << 16, Qt::Uninitialized);
        for (qint64 got; (got = f.read(piece.data(), piece.size())) > 0;)
            text += utf8(QByteArrayView(piece.constData(), got));
    }
    std::printf("%.1f %.1f\n", StatusMB("VmHWM:") - before, StatusMB("VmRSS:") - before);
    std::fflush(stdout);
    return text.isEmpty();
}

QList<double> Child(const char* kind, const QString& path) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one-read"), QLatin1String(kind), path});
    child.waitForFinished(600000);
    QList<double> figures;
    for (const QByteArray& f : child.readAllStandardOutput().trimmed().split(' '))
        figures << f.toDouble();
    while (figures.size() < 2)
        figures << 0;
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--one-read") == 0)
        return OneRead(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QList<int> sizes;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--mb") == 0)
            sizes << std::atoi(argv[i + 1]);
    if (sizes.isEmpty())
        sizes = {50, 200};
    std::printf("Reading a workspace with a big NAME value: peak growth of the resident set, one process a read\n");
    std::printf("%-12s %12s %12s %14s %12s %12s  %s\n", "file", "program", "plain", "program/file", "plain/file",
                "program held", "load");
    const QTemporaryDir dir;
    for (const int mb : sizes) {
        const QString path = dir.path() + QStringLiteral("/Big%1.qmw").arg(mb);
        WriteWorkspace(path, mb);
        const QString load = LoadAverage();
        const QList<double> program = Child("program", path);
        const QList<double> plain = Child("plain", path);
        std::printf("%9d MB %9.1f MB %9.1f MB %13.2fx %11.2fx %9.1f MB  %s-%s\n", mb, program[0], plain[0],
                    program[0] / mb, plain[0] / mb, program[1], qPrintable(load), qPrintable(LoadAverage()));
        std::fflush(stdout);
        QFile::remove(path);
        // A template's text, through the store alone.
        const QString tmpl = dir.path() + QStringLiteral("/Big%1.qmt").arg(mb);
        WriteTemplate(tmpl, mb);
        const QString tmplLoad = LoadAverage();
        const QList<double> store = Child("store", tmpl);
        const QList<double> plainTmpl = Child("plain", tmpl);
        std::printf("%9d MB %9.1f MB %9.1f MB %13.2fx %11.2fx %9.1f MB  %s-%s  (a template's text, the store alone)\n",
                    mb, store[0], plainTmpl[0], store[0] / mb, plainTmpl[0] / mb, store[1], qPrintable(tmplLoad),
                    qPrintable(LoadAverage()));
        std::fflush(stdout);
        QFile::remove(tmpl);
    }
    return 0;
}
