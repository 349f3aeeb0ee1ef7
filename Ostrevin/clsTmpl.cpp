#include "clsTmpl.h"

#include "TmplFiles.h"
#include "clsStore.h"

void clsTmpl::WriteItemFile(const QString& path) const {
    using namespace TmplFiles;
    // The store writes beside the old file and renames over it, so the old
    // file stays whole until the new one is complete; a failure is raised.
    clsStore st;
    st.StoreFile(path);
    st.WriteValue(kVersionSection, kTypeKey, kItemType);
    st.WriteValue(kVersionSection, kNumberKey, kVersionNumber);
    st.WriteValue(kTemplateSection, kNameKey, m_name);
    st.WriteValue(kTemplateSection, kTextKey, m_text);
    st.SaveStore();
}

bool clsTmpl::Save() {
    WriteItemFile(m_fileName);
    return true;
}
