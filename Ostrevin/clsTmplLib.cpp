#include "clsTmplLib.h"

#include "RuntimeText.h"

#include <QFileInfo>

void clsTmplLib::setFileName(const QString& v) {
    m_fileName = v;
    if (!IsBlank(v))
        m_initDir = QFileInfo(v).path();
}
