#include "clsTmpl.h"

#include "clsStore.h"

bool clsTmpl::Save() {
    // The store writes beside the old file and renames over it, so the old
    // file stays whole until the new one is complete; a failure is raised.
    clsStore st;
    st.StoreFile(m_fileName);
    st.WriteValue(QStringLiteral("VERSION"), QStringLiteral("TYPE"), QStringLiteral("Template"));
    st.WriteValue(QStringLiteral("VERSION"), QStringLiteral("NUMBER"), QStringLiteral("1.00"));
    st.WriteValue(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), m_name);
    st.WriteValue(QStringLiteral("TEMPLATE"), QStringLiteral("TEXT"), m_text);
    st.SaveStore();
    return true;
}
