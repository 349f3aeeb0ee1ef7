/*
 * Pairs a data type with its translation text and steps ModelRevision when a setter, an assignment
 * or the destructor runs.
 */
#pragma once
// One data-type translation of a custom smart field, e.g. "varchar(#):" -> "String * #".

#include "ModelRevision.h"

#include <QString>

class clsSFDataTran {
public:
    QString DataType() const { return m_dataType; }
    void setDataType(const QString& v) {
        m_dataType = v;
        ModelRevision::Step();
    }
    QString Translation() const { return m_translation; }
    // The same without a copy.
    const QString& DataTypeRef() const { return m_dataType; }
    // The reference follows later changes and must not outlive this object.
    const QString& TranslationRef() const { return m_translation; }
    void setTranslation(const QString& v) {
        m_translation = v;
        ModelRevision::Step();
    }

    clsSFDataTran() = default;
    clsSFDataTran(const clsSFDataTran&) = default;
    // Written out because a defaulted assignment would not step the revision; a new member must be
    // copied here too.
    clsSFDataTran& operator=(const clsSFDataTran& o) {
        m_dataType = o.m_dataType;
        m_translation = o.m_translation;
        ModelRevision::Step();
        return *this;
    }
    ~clsSFDataTran() { ModelRevision::Step(); }

private:
    QString m_dataType, m_translation;
};
