// The store's reader on arbitrary bytes: it loads, refuses or raises, and a
// load that succeeds writes back what it read.
#include "Err.h"
#include "clsStore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clsStore s;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        s.Parse(bytes);
    } catch (const Err&) {
        return 0;
    }
    clsStore again;
    again.Parse(s.Serialize());
    if (again.Serialize() != s.Serialize())
        std::abort();
    return 0;
}
