/*
 * A collection of templates by name that accepts existing objects too.
 */
#pragma once
#include "KeyedCollection.h"
#include "clsTmpl.h"

class colTmpls : public NamedCollection<clsTmpl, &clsTmpl::Name, &clsTmpl::setName> {
public:
    void AddObject(const Ptr& oNewMember) { FileExisting(oNewMember); }
};
