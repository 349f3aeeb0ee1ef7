// The toolbar layout file comes from outside: repeated entries, a file far
// too large, or one that is no file at all must not get into the layout.
#include "Err.h"
#include "TRDunmere.h"
#include "TRMenu.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

class LayoutFile : public ::testing::Test {
protected:
    LayoutFile() : bars(new TRDunmere(&frame)) {}

    void Write(const QByteArray& content) const {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
    }
    QJsonObject Saved() const {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    QMainWindow frame;
    TRDunmere* bars;
    QTemporaryDir dir;
    const QString file = dir.path() + "/Quillmkr.tbc";
};

} // namespace

TEST_F(LayoutFile, RepeatedEntriesAreDroppedAndNotSavedBack) {
    bars->SaveLayout(file);
    QJsonObject root = Saved();
    const QJsonArray standard = root["bands"].toArray()[0].toObject()["entries"].toArray();
    // Every entry and band twice over, as a file doubled by each save would hold them.
    auto doubled = [](const QJsonArray& a) {
        QJsonArray out = a;
        for (const auto& v : a)
            out.append(v);
        return out;
    };
    QJsonArray bands = root["bands"].toArray();
    for (int i = 0; i < bands.size(); ++i) {
        QJsonObject b = bands[i].toObject();
        b["entries"] = doubled(b["entries"].toArray());
        bands[i] = b;
    }
    QJsonObject moved = bands[0].toObject();
    moved["area"] = "bottom";   // a repeated band: the first one counts
    root["bands"] = doubled(bands) + moved;
    QJsonObject menus = root["menus"].toObject();
    for (const QString& id : menus.keys())
        menus[id] = doubled(menus[id].toArray());
    root["menus"] = menus;
    root["menuBar"] = doubled(root["menuBar"].toArray());
    Write(QJsonDocument(root).toJson());
    const QStringList fileMenu = bars->Menu("ID_mnuFile")->IDs();
    const QStringList menuBar = bars->Band("MenuBar")->IDs();
    const QStringList standardIds = bars->Band("Standard")->IDs();

    bars->LoadLayout(file);
    // Each tool stands once, and the bars between the repeats go with them.
    EXPECT_EQ(bars->Menu("ID_mnuFile")->IDs(), fileMenu);
    EXPECT_EQ(bars->Band("MenuBar")->IDs(), menuBar);
    EXPECT_EQ(bars->Band("Standard")->IDs(), standardIds);
    EXPECT_EQ(frame.toolBarArea(bars->ToolBar("Standard")), Qt::TopToolBarArea);
    EXPECT_EQ(standard.size(), standardIds.size());

    // Saved back and loaded again, nothing grows.
    bars->SaveLayout(file);
    const QByteArray once = QJsonDocument(Saved()).toJson();
    bars->LoadLayout(file);
    bars->SaveLayout(file);
    EXPECT_EQ(QJsonDocument(Saved()).toJson(), once);
}

TEST_F(LayoutFile, PathologicalFilesAreRefusedAndChangeNothing) {
    const QStringList before = bars->Menu("ID_mnuFile")->IDs();
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* why;
    };
    const Case cases[] = {
        {"larger than any layout",
         [&] {
             // Valid JSON all through, so only its size can refuse it.
             QByteArray big = "{\"version\": 1, \"menuBar\": [";
             while (big.size() < 2 * 1024 * 1024)
                 big += "\"ID_mnuFile\",";
             Write(big + "\"ID_mnuFile\"]}");
         },
         "larger than"},
        {"a folder", [&] { QDir().mkpath(file); }, "not a plain file"},
        {"a menu that holds itself",
         [&] { Write(R"({"version": 1, "menuBar": ["ID_mnuFile"], "menus": {"ID_mnuAdd": ["ID_mnuFile"]}})"); },
         "holds itself"},
        {"nested beyond reason", [&] { Write(QByteArray(100000, '[')); }, "not a valid toolbar layout file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        QDir(file).removeRecursively();
        c.make();
        try {
            bars->LoadLayout(file);
            ADD_FAILURE() << "loaded";
        } catch (const Err& e) {
            EXPECT_EQ(e.Number(), 13);
            EXPECT_TRUE(e.Description().contains("is not a valid toolbar layout file")) << e.Description().toStdString();
            EXPECT_TRUE(e.Description().contains(c.why)) << e.Description().toStdString();
        }
        EXPECT_EQ(bars->Menu("ID_mnuFile")->IDs(), before);
    }
}
