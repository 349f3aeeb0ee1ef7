#pragma once
// What a schema-reader plugin exports: a factory for the reader class it
// implements. The class identifier ("Mervane.clsSQLDB", "Pollark.clsJetDB")
// is also the "ClassId" of the plugin's metadata, so CreateObject can find the
// plugin without loading every one.

#include <QObject>
#include <QString>
#include <memory>

class clsDB;

class clsDBFactory {
public:
    virtual ~clsDBFactory() = default;
    virtual QString ClassId() const = 0;
    virtual std::shared_ptr<clsDB> Create() = 0;
};

#define clsDBFactory_iid "com.trevonic.Quillmaker.clsDBFactory/1.0"
Q_DECLARE_INTERFACE(clsDBFactory, clsDBFactory_iid)
