#pragma once
// Whether a text kept from an earlier generation is still the same as one read
// now. A kept copy holds on to its characters, so an unchanged text still
// shares them: most often the answer comes without comparing a character.

#include <QString>

inline bool SameKeptText(const QString& kept, const QString& now) {
    return (kept.constData() == now.constData() && kept.size() == now.size()) || kept == now;
}
