// The plugin that CreateObject loads for the class identifier
// "Pollark.clsJetDB".
#include "clsDBFactory.h"
#include "clsJetDB.h"

#include <QObject>

class PollarkPlugin : public QObject, public clsDBFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID clsDBFactory_iid FILE "PollarkPlugin.json")
    Q_INTERFACES(clsDBFactory)
public:
    QString ClassId() const override { return QStringLiteral("Pollark.clsJetDB"); }
    std::shared_ptr<clsDB> Create() override { return std::make_shared<clsJetDB>(); }
};

#include "PollarkPlugin.moc"
