#pragma once
// One smart field of a catalogue: "%FLD_NAME%" and the like. A custom smart
// field carries one translation per data type.

#include "colSFDataTrans.h"

#include <QString>
#include <memory>

class clsSF {
public:
    QString Name() const { return m_name; }
    const QString& NameRef() const { return m_name; }   // the same without a copy
    void setName(const QString& v) { m_name = v; }
    QString Help() const { return m_help; }
    void setHelp(const QString& v) { m_help = v; }
    bool Custom() const { return m_custom; }
    // True gives the field an empty translation list when it has none.
    void setCustom(bool v) {
        m_custom = v;
        if (v && !m_dataTrans)
            m_dataTrans = std::make_shared<colSFDataTrans>();
    }
    // No object for a smart field that has never been custom.
    const std::shared_ptr<colSFDataTrans>& DataTrans() const { return m_dataTrans; }
    void setDataTrans(std::shared_ptr<colSFDataTrans> v) { m_dataTrans = std::move(v); }

private:
    QString m_name, m_help;
    bool m_custom = false;
    std::shared_ptr<colSFDataTrans> m_dataTrans;
};
