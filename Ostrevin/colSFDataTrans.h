#pragma once
#include "KeyedCollection.h"
#include "clsSFDataTran.h"

// Translations named and keyed by their DataType.
class colSFDataTrans
    : public NamedCollection<clsSFDataTran, &clsSFDataTran::DataType, &clsSFDataTran::setDataType> {};
