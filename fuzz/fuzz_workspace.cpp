// The workspace file's reader on arbitrary bytes: a store that loads gives
// only entries of the kinds the program opens, library and Access entries as
// full paths, ODBC entries with a connect string that is refused or sends
// only what a driver reads as kept items; nothing raises past the store's
// own refusal.
#include "DriverView.h"
#include "Err.h"
#include "RuntimeText.h"
#include "clsStore.h"
#include "clsWorkspaceFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clsStore st;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        st.Parse(bytes);
    } catch (const Err&) {
        return 0;
    }
    (void)clsWorkspaceFile::IsWorkspace(st);
    const auto read = clsWorkspaceFile::Read(st, QStringLiteral("/home/user/Work/Work.qmw"));
    for (const auto& e : read.entries) {
        switch (e.fileType) {
        case ftAccessDB:
        case ftVexaLib:
        case ftTmplLib:
            if (!e.name.startsWith(u'/'))
                std::abort();
            break;
        case ftODBCDB:
            if (IsBlank(e.connect))
                std::abort();
            CheckSentConnect(e.connect);
            break;
        default:
            std::abort();
        }
    }
    return 0;
}
