#pragma once
#include "KeyedCollection.h"
#include "clsSF.h"

// A smart-field catalogue, in catalogue order.
class colSFs : public NamedCollection<clsSF, &clsSF::Name, &clsSF::setName> {};
