// Writing is apart from reading so that the reader stands alone (its fuzzer
// builds it without the program).
#include "clsWorkspaceFile.h"

#include "LibraryFileKeys.h"
#include "RuntimeText.h"
#include "clsMRU.h"
#include "clsStore.h"

void clsWorkspaceFile::Write(const QString& file, const std::vector<Entry>& entries) {
    using namespace LibraryFileKeys;
    clsStore st;
    st.StoreFile(file);
    st.WriteValue(QStringLiteral("WORKSPACE"), kNameKey, file);
    st.WriteValue(kVersionSection, kTypeKey, kWorkspaceType);
    st.WriteValue(kVersionSection, kNumberKey, kVersionNumber);
    qint32 n = 0;
    for (const Entry& e : entries) {
        // A library never saved has no file to name; a blank entry would
        // reopen as the workspace's own folder.
        if (IsBlank(e.name))
            continue;
        const QString text = e.fileType == ftODBCDB ? e.name : clsStore::RelativePath(file, e.name);
        st.WriteValue(QStringLiteral("FILES"), FileKey(++n), text);
        st.WriteValue(text, kTypeKey, QString::number(e.fileType));
        if (e.fileType == ftODBCDB)
            st.WriteValue(text, QStringLiteral("CONNECT"), clsMRU::StripPassword(e.connect));
    }
    st.SaveStore();
}
