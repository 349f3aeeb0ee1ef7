/*
 * Collects data objects by Name; AddObject hands existing ones to FileExisting.
 */
#pragma once
#include "KeyedCollection.h"
#include "clsVexa.h"

class colVexas : public NamedCollection<clsVexa, &clsVexa::Name, &clsVexa::setName> {
public:
    void AddObject(const Ptr& oNewMember) { FileExisting(oNewMember); }
};
