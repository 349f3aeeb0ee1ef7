#include "clsWorkspaceFile.h"

#include "LibraryFileKeys.h"
#include "RuntimeText.h"
#include "clsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QPair>
#include <QSet>

namespace {
const QString kFilesSection = QStringLiteral("FILES");
const QString kWorkspaceSection = QStringLiteral("WORKSPACE");
const QString kConnectKey = QStringLiteral("CONNECT");
// Longer than any path a system takes.
constexpr qsizetype kLongestPath = 64 * 1024;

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
    using namespace LibraryFileKeys;
    Contents found;
    // The program's own values: what it writes again from what it holds.
    QSet<QPair<QString, QString>> own = {{kVersionSection, kTypeKey}, {kVersionSection, kNumberKey},
                                         {kWorkspaceSection, kNameKey}};
    for (qint32 n = 1;; ++n) {
        const QString v = st.ReadValue(kFilesSection, FileKey(n));
        if (IsBlank(v))
            break;
        own += {kFilesSection, FileKey(n)};
        own += {v, kTypeKey};
        own += {v, kConnectKey};
        const QString t = st.ReadValue(v, kTypeKey);
        auto skip = [&](const QString& why) {
            found.skipped << v;
            found.unread.push_back({v, -1, st.ReadValue(v, kConnectKey), true, t});
            found.unreadWhy << why;
        };
        if (IsBlank(t)) {
            skip(QStringLiteral("it has no TYPE."));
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
                skip(QStringLiteral("it has no CONNECT."));
                continue;
            }
            break;
        default:
            skip(QStringLiteral("its TYPE %1 names no kind of file.").arg(t));
            continue;
        }
        found.entries.push_back(e);
    }
    // A name far longer than any path is kept as it is without being cleaned
    // (cleaning copies it several times over).
    const QString& name = st.ReadValue(kWorkspaceSection, kNameKey);
    if (name.size() > kLongestPath || QDir::cleanPath(name) != QDir::cleanPath(QFileInfo(file).absoluteFilePath()))
        found.name = name;
    st.ForEach([&](const QString& section, const QString& key, const QString& value) {
        if (!own.contains({section, key}))
            found.kept.push_back({section, key, value});
    });
    return found;
}
