// The plugin that makes "Mervane.clsSQLDB" creatable by CreateObject.
#include "clsDBFactory.h"
#include "clsSQLDB.h"

#include <QObject>

// Offers clsSQLDB through the clsDBFactory plugin interface: ClassId gives the name it goes by,
// and each Create call returns a separate shared object.
class MervanePlugin : public QObject, public clsDBFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID clsDBFactory_iid FILE "Mervane.json")
    Q_INTERFACES(clsDBFactory)
public:
    QString ClassId() const override { return QStringLiteral("Mervane.clsSQLDB"); }
    std::shared_ptr<clsDB> Create() override { return std::make_shared<clsSQLDB>(); }
};

#include "MervanePlugin.moc"
