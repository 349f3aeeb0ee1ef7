// An item file's values on arbitrary bytes: the store loads or refuses them,
// and reading a data object from what loaded converts or raises, never more.
#include "Err.h"
#include "clsStore.h"
#include "clsVexaLib.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clsStore st;
    try {
        st.Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        clsVexaLib lib;
        lib.Vexas()->Add(QStringLiteral("X"));
        lib.InitFlds(QStringLiteral("X"), st);
    } catch (const Err&) {
    }
    return 0;
}
