/*
 * Refuses a null reader or an empty key before filing anything.
 */
#include "colDBs.h"

void colDBs::Add(const std::shared_ptr<clsDB>& reader, const QString& key) {
    if (!reader || key.isEmpty())
        Raise(ErrNo::InvalidArgument);
    File(reader, key);
}
