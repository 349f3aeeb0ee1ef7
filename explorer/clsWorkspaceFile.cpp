#include "clsWorkspaceFile.h"

#include "LibraryFileKeys.h"
#include "RuntimeText.h"
#include "clsStore.h"

namespace {
const QString kFilesSection = QStringLiteral("FILES");
const QString kConnectKey = QStringLiteral("CONNECT");

// A whole decimal number, or -1 for anything else (so it names no kind).
qint32 TypeNumber(const QString& text) {
    bool ok = false;
    const qint32 n = Trim(text).toInt(&ok);
    return ok ? n : -1;
}
} // namespace

bool clsWorkspaceFile::IsWorkspace(const clsStore& st) {
    return st.ReadValue(LibraryFileKeys::kVersionSection, LibraryFileKeys::kTypeKey) == kWorkspaceType;
}

clsWorkspaceFile::Contents clsWorkspaceFile::Read(const clsStore& st, const QString& file) {
    Contents found;
    for (qint32 n = 1;; ++n) {
        const QString v = st.ReadValue(kFilesSection, LibraryFileKeys::FileKey(n));
        if (IsBlank(v))
            break;
        const QString t = st.ReadValue(v, LibraryFileKeys::kTypeKey);
        auto skip = [&] {
            found.skipped << v;
            found.unread.push_back({v, -1, st.ReadValue(v, kConnectKey), true, t});
        };
        if (IsBlank(t)) {
            skip();
            continue;
        }
        Entry e;
        e.fileType = TypeNumber(t);
        switch (e.fileType) {
        case ftAccessDB:
        case ftVexaLib:
        case ftTmplLib:
            e.name = clsStore::FullPath(file, v);
            break;
        case ftODBCDB:
            e.name = v;
            e.connect = st.ReadValue(v, kConnectKey);
            if (IsBlank(e.connect)) {
                skip();
                continue;
            }
            break;
        default:
            skip();
            continue;
        }
        found.entries.push_back(e);
    }
    return found;
}
