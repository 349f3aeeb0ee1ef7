#pragma once
// Whether a text kept from an earlier generation is still the same as one read
// now. A kept copy holds on to its characters, so an unchanged text still
// shares them: most often the answer comes without comparing a character.

#include <QString>
#include <cstring>

// Whether a text still shares the kept copy's characters (the same storage, the same size).
inline bool SameStorage(const QString& kept, const QString& now) {
    return kept.constData() == now.constData() && kept.size() == now.size();
}

inline bool SameKeptText(const QString& kept, const QString& now) { return SameStorage(kept, now) || kept == now; }

// Whether two texts hold the same characters. Names, data types and lengths are
// short: two loads of a fixed size that overlap cover them without a call into the library.
inline bool SameChars(const QString& a, const QString& b) {
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const char* p = reinterpret_cast<const char*>(a.constData());
    const char* q = reinterpret_cast<const char*>(b.constData());
    if (p == q || n == 0)
        return true;
    const size_t bytes = size_t(n) * sizeof(QChar);
    auto same = [&](size_t width) {
        quint64 x[2] = {}, y[2] = {};
        std::memcpy(x, p, width);
        std::memcpy(y, q, width);
        std::memcpy(x + 1, p + bytes - width, width);
        std::memcpy(y + 1, q + bytes - width, width);
        return x[0] == y[0] && x[1] == y[1];
    };
    if (bytes > 16)
        return std::memcmp(p, q, bytes) == 0;
    if (bytes >= 8)
        return same(8);
    if (bytes >= 4)
        return same(4);
    return a.front() == b.front();
}
