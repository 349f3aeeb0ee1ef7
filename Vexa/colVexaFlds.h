#pragma once
#include "KeyedCollection.h"
#include "clsVexaFld.h"

class colVexaFlds : public NamedCollection<clsVexaFld, &clsVexaFld::Name, &clsVexaFld::setName> {
public:
    // Files an existing field under its current Name.
    void AddNew(const Ptr& oVexaFld) { FileExisting(oVexaFld); }
};
