/*
 * Collects libraries by Name, using the accessors handed to NamedCollection.
 */
#pragma once
#include "KeyedCollection.h"
#include "clsVexaLib.h"

class colVexaLibs : public NamedCollection<clsVexaLib, &clsVexaLib::Name, &clsVexaLib::setName> {
public:
    void AddObject(const Ptr& oNewMember) { FileExisting(oNewMember); }
};
