// A reader plugin that does nothing but exist, to prove how CreateObject finds
// and loads plugins.
#include "clsDB.h"
#include "clsDBFactory.h"

#include <QObject>

namespace {
class clsFakeDB : public clsDB {
public:
    // Stays null even after setConn, which drops its argument, so a caller must not use the
    // connection.
    std::shared_ptr<clsDBConn> Conn() const override { return nullptr; }
    void setConn(std::shared_ptr<clsDBConn>) override {}
    QString Name() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    qint32 FileType() const override { return 0; }
    void setFileType(qint32) override {}
    clsKeyedTree* DBTreeView() const override { return nullptr; }
    void setDBTreeView(QObject*) override {}
    void InitTrees() override {}
    void InitObjs(QTreeWidgetItem*) override {}
    qint32 InitProps(QTreeWidgetItem*, clsListView*, QPlainTextEdit*) override { return plNone; }
    // This and the next two fills report success but leave the collection as it was, so a caller
    // cannot take true to mean that fields were added.
    bool FillVexaFlds(colVexaFlds&) override { return true; }
    bool FillVexaParams(colVexaFlds&) override { return true; }
    bool FillVexaResultFlds(colVexaFlds&) override { return true; }
    QString WhereClause(const QString&, const QString&) override { return {}; }
    void CloseDatabase() override {}

private:
    QString m_name = QStringLiteral("fake");
};
} // namespace

// Q_INTERFACES lets qobject_cast reach clsDBFactory from the plugin's root object; without it the
// cast gives null. As the class sits in a source file, its moc output has to be included below it.
class FakeReaderPlugin : public QObject, public clsDBFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID clsDBFactory_iid FILE "FakeReaderPlugin.json")
    Q_INTERFACES(clsDBFactory)
public:
    QString ClassId() const override { return QStringLiteral("Testing.clsFakeDB"); }
    // Each call makes a separate object, so a name set on one does not show on another.
    std::shared_ptr<clsDB> Create() override { return std::make_shared<clsFakeDB>(); }
};

#include "FakeReaderPlugin.moc"
