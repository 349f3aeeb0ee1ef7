#include "clsTmpl.h"

#include "clsStore.h"

void clsTmpl::WriteItemFile(const QString& path) const {
    // The store writes beside the old file and renames over it, so the old
    // file stays whole until the new one is complete; a failure is raised.
    clsStore st;
    st.StoreFile(path);
    st.WriteValue(QStringLiteral("VERSION"), QStringLiteral("TYPE"), QStringLiteral("Template"));
    st.WriteValue(QStringLiteral("VERSION"), QStringLiteral("NUMBER"), QStringLiteral("1.00"));
    st.WriteValue(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), m_name);
    st.WriteValue(QStringLiteral("TEMPLATE"), QStringLiteral("TEXT"), m_text);
    st.SaveStore();
}

bool clsTmpl::Save() {
    WriteItemFile(m_fileName);
    return true;
}
