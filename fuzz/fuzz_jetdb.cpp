// The whole Access reader on damaged copies of the fruit database: the open
// (the catalogue read in the child process and handed over), the tree
// expanded to its last node, the properties of every node, the refresh of a
// field of each table and query, and the join lines of every pair of tables.
// A file either opens or raises; nothing hangs, crashes or reads out of
// bounds in this process. Where the child read a file whole, the catalogue
// reader (query SQL rebuilt included) reads it once more here, so that its
// own code is fuzzed with coverage and the sanitizers; where the child
// failed, the file is left alone here, as the program leaves it.
//
// Input: the damage, as a little-endian u32 that cuts the file (0 keeps it
// whole, else the file keeps that many bytes modulo its size plus one),
// followed by records of a u32 offset (modulo the size) and the byte put there.
#include "JetCatalogProcess.h"
#include "JetCatalogReader.h"
#include "JetDatabase.h"
#include "MsgBox.h"
#include "TreeImages.h"
#include "DBKey.h"
#include "clsJetDB.h"
#include "clsKeyedTree.h"
#include "clsListView.h"
#include "colVexaFlds.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdint>
#include <functional>
#include <memory>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

namespace {

QByteArray g_fruit;
QString g_path;

quint32 U32(const uint8_t* data) {
    return qFromLittleEndian<quint32>(data);
}

void Quietly(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        // A failure the program's command would report; not a finding.
    }
}

void Walk(clsJetDB& db, clsKeyedTree& tree, QTreeWidgetItem* node, clsListView& list, QPlainTextEdit& text,
          int depth) {
    Quietly([&] { db.InitObjs(node); });
    tree.SelectNode(node);
    Quietly([&] { db.InitProps(node, &list, &text); });
    if (depth < 6)
        for (int i = 0; i < node->childCount(); ++i)
            Walk(db, tree, node->child(i), list, text, depth + 1);
}

void Exercise(const std::shared_ptr<JetDatabase>& conn) {
    clsKeyedTree tree;
    clsListView list;
    QPlainTextEdit text;
    tree.Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);
    clsJetDB db;
    db.setConn(conn);
    db.setDBTreeView(&tree);
    db.setName(g_path.toLower());
    Quietly([&] { db.InitTrees(); });
    if (QTreeWidgetItem* database = tree.Find(db.Name()))
        Walk(db, tree, database, list, text, 0);

    colVexaFlds flds;
    QStringList tables;
    Quietly([&] {
        for (const auto& table : conn->TableDefs()) {
            tables << table.Name;
            if (table.Fields.Count() > 0)
                flds.Add(table.Name + '.' + table.Fields.Item(0).Name)->setParentType(QStringLiteral("Tables"));
        }
        for (const auto& query : conn->QueryDefs()) {
            if (query.Fields.Count() == 0)
                continue;
            auto fld = flds.Add(query.Name + '.' + query.Fields.Item(0).Name);
            fld->setParentType(QStringLiteral("QueryDefs"));
            fld->setFieldType(QStringLiteral("ResultField"));
        }
    });
    Quietly([&] { db.FillVexaFlds(flds); });
    Quietly([&] { db.FillVexaResultFlds(flds); });
    for (const QString& a : tables)
        for (const QString& b : tables)
            Quietly([&] { db.WhereClause(a, b); });
    Quietly([&] { db.CloseDatabase(); });
}

} // namespace

// libmdb does not free all it allocates while it reads a damaged catalogue
// (through glib, whose frames the leak checker's fast unwinding cannot see
// past); fontconfig keeps what it loads once.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libmdb.so\nleak:g_malloc\nleak:g_realloc\nleak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The reader's own reports go to the null device while libmdb runs; the
    // sanitizers' reports must not go with them.
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(::dup(STDERR_FILENO))));
    static QTemporaryDir dir;
    qputenv("QUILLMAKER_DATA_DIR", dir.filePath("data").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    SetMsgBoxResponder([](const QString&, int, const QString&) { return static_cast<int>(vbOK); });
    QFile fruit(QStringLiteral(POLLARK_FIXTURES "/fruit.mdb"));
    if (!fruit.open(QIODevice::ReadOnly))
        std::abort();
    g_fruit = fruit.readAll();
    g_path = dir.filePath(QStringLiteral("Fruit.mdb"));
    // A file that sends libmdb into its loop costs this much of the run.
    JetCatalogProcess::SetTimeLimit(2000);
    // What loads once (fonts, the widgets' own) loads here, not in a run.
    const uint8_t whole[4] = {};
    LLVMFuzzerTestOneInput(whole, sizeof whole);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 4 + 5 * 64)
        return 0;
    QByteArray bytes = g_fruit;
    const quint32 cut = U32(data);
    if (cut != 0)
        bytes.truncate(static_cast<qsizetype>(cut % (static_cast<quint32>(bytes.size()) + 1)));
    for (size_t at = 4; at + 5 <= size && !bytes.isEmpty(); at += 5)
        bytes[static_cast<qsizetype>(U32(data + at) % static_cast<quint32>(bytes.size()))] =
            static_cast<char>(data[at + 4]);
    {
        QFile out(g_path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            std::abort();
    }
    std::shared_ptr<JetDatabase> conn;
    try {
        conn = JetDatabase::Open(g_path);
    } catch (...) {
        return 0; // damage found: the file does not open
    }
    {
        JetDatabase::Catalogue again;
        Quietly([&] { JetCatalogReader::Read(g_path, again); });
    }
    Exercise(conn);
    return 0;
}
