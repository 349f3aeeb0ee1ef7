// Writes to standard output what the code writer gives for a data object and
// a template as saved in their libraries' files, in the bytes a generated
// file holds. The road tests compare the program's generated files with it.
//
//   RoadCodeWriter LIBRARY.qol DATA-OBJECT LIBRARY.qtl TEMPLATE
//
// The smart-field catalogue is the data folder's (QUILLMAKER_DATA_DIR), the
// user name the one the program takes, from USER.
#include "clsGenCode.h"
#include "clsStore.h"
#include "clsTmplLib.h"
#include "clsVexaLib.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication a(argc, argv);
    const QStringList args = a.arguments();
    QTextStream err(stderr);
    if (args.size() != 5) {
        err << "usage: RoadCodeWriter LIBRARY.qol DATA-OBJECT LIBRARY.qtl TEMPLATE\n";
        return 2;
    }
    try {
        clsStore vexaStore;
        vexaStore.StoreFile(args[1]);
        vexaStore.LoadStore();
        clsVexaLib vexas;
        vexas.setFileName(args[1]);
        clsStore tmplStore;
        tmplStore.StoreFile(args[3]);
        tmplStore.LoadStore();
        clsTmplLib tmpls;
        tmpls.setFileName(args[3]);
        if (!vexas.InitLib(&vexaStore) || !tmpls.InitLib(&tmplStore)) {
            err << "a library did not load\n";
            return 1;
        }
        const auto vexa = vexas.Vexas()->Item(args[2]);
        const auto tmpl = tmpls.Tmpls()->Item(args[4]);
        if (!vexa || !tmpl) {
            err << "no such data object or template\n";
            return 1;
        }
        clsGenCode writer;
        writer.setUserName(qEnvironmentVariable("USER"));
        const QByteArray code = writer.GenCode(*tmpls.SFs(), *vexa, *tmpl).toUtf8();
        std::fwrite(code.constData(), 1, static_cast<size_t>(code.size()), stdout);
        return 0;
    } catch (...) {
        err << "the code writer failed\n";
        return 1;
    }
}
