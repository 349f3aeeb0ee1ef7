/*
 * A collection of template libraries by name that accepts existing objects.
 */
#pragma once
#include "KeyedCollection.h"
#include "clsTmplLib.h"

class colTmplLibs : public NamedCollection<clsTmplLib, &clsTmplLib::Name, &clsTmplLib::setName> {
public:
    void AddObject(const Ptr& oNewMember) { FileExisting(oNewMember); }
};
