/*
 * Reads a value as text, turning Null or a raised Err into an empty string.
 */
#include "clsSQLResultset.h"

#include "Err.h"

clsSQLResultset::~clsSQLResultset() = default;

QString clsSQLResultset::NullToEmpty(int index) const {
    try {
        const QVariant v = Value(index);
        return v.isNull() ? QString() : v.toString();
    } catch (const Err&) {
        return {};
    }
}
