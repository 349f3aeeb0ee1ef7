// Writing is apart from reading so that the reader stands alone (its fuzzer
// builds it without the program).
#include "clsWorkspaceFile.h"

#include "Err.h"
#include "LibraryFileKeys.h"
#include "RuntimeText.h"
#include "clsMRU.h"
#include "clsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
// The path a library or Access entry is expected to reopen.
QString Cleaned(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }
} // namespace

void clsWorkspaceFile::Write(const QString& file, const std::vector<Entry>& entries, const QString& name,
                             const std::vector<Value>& kept) {
    using namespace LibraryFileKeys;
    const QString filesSection = QStringLiteral("FILES");
    const QString workspaceSection = QStringLiteral("WORKSPACE");
    // An entry's text names its own section: it must be neither one of the
    // file's own sections nor another entry's text. A path that would be is
    // written as "./" and the path, which reads back as the same file.
    std::vector<const Entry*> written;
    QStringList texts;
    for (const Entry& e : entries) {
        // A library never saved has no file to name; a blank entry would
        // reopen as the workspace's own folder.
        if (IsBlank(e.name) || e.asRead)
            continue;
        written.push_back(&e);
        texts << (e.fileType == ftODBCDB ? e.name : clsStore::RelativePath(file, e.name));
    }
    const qsizetype opened = texts.size();
    for (const Entry& e : entries) {
        if (e.asRead && !e.name.isEmpty()) {
            written.push_back(&e);
            texts << e.name;
        }
    }
    QSet<QString> taken = {workspaceSection, kVersionSection, filesSection};
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (written[i]->fileType == ftODBCDB || written[i]->asRead)
            taken.insert(texts[i]);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (written[i]->fileType == ftODBCDB || written[i]->asRead)
            continue;
        while (taken.contains(texts[i]))
            texts[i] = QStringLiteral("./") + texts[i];
        taken.insert(texts[i]);
    }

    clsStore st;
    st.StoreFile(file);
    st.WriteValue(workspaceSection, kNameKey, name.isEmpty() ? file : name);
    st.WriteValue(kVersionSection, kTypeKey, kWorkspaceType);
    st.WriteValue(kVersionSection, kNumberKey, kVersionNumber);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const Entry& e = *written[i];
        st.WriteValue(filesSection, FileKey(static_cast<qint32>(i + 1)), texts[i]);
        st.WriteValue(texts[i], kTypeKey, e.asRead ? e.storedType : QString::number(e.fileType));
        if (e.fileType == ftODBCDB || (e.asRead && !e.connect.isEmpty()))
            st.WriteValue(texts[i], QStringLiteral("CONNECT"), clsMRU::StripPassword(e.connect));
    }
    for (const Value& v : kept)
        if (!st.Has(v.section, v.key))
            st.WriteValue(v.section, v.key, v.value);
    st.SaveStore();

    // The file counts as saved only when it reads back as the workspace it stands for.
    clsStore back;
    back.StoreFile(file);
    back.LoadStore();
    bool same = IsWorkspace(back);
    const Contents read = same ? Read(back, file) : Contents{};
    same = same && read.unread.size() == written.size() - size_t(opened) && read.entries.size() == size_t(opened);
    for (size_t i = 0; same && i < size_t(opened); ++i) {
        const Entry& want = *written[i];
        const Entry& got = read.entries[i];
        same = got.fileType == want.fileType &&
               (want.fileType == ftODBCDB
                    ? got.name == want.name && got.connect == clsMRU::StripPassword(want.connect)
                    : got.name == Cleaned(want.name));
    }
    if (!same)
        Raise(ErrNo::InvalidFileFormat,
              QStringLiteral("The workspace file %1 does not read back as written.").arg(QDir::toNativeSeparators(file)));
}
