#pragma once
// One smart field of a catalogue: "%FLD_NAME%" and the like. A custom smart
// field carries one translation per data type.

#include "ModelRevision.h"
#include "colSFDataTrans.h"

#include <QString>
#include <memory>

class clsSF {
public:
    QString Name() const { return m_name; }
    const QString& NameRef() const { return m_name; }   // the same without a copy
    void setName(const QString& v) {
        m_name = v;
        ModelRevision::Step();
    }
    QString Help() const { return m_help; }
    void setHelp(const QString& v) { m_help = v; }
    bool Custom() const { return m_custom; }
    // True gives the field an empty translation list when it has none.
    void setCustom(bool v) {
        m_custom = v;
        if (v && !m_dataTrans)
            m_dataTrans = std::make_shared<colSFDataTrans>();
        ModelRevision::Step();
    }
    // No object for a smart field that has never been custom.
    const std::shared_ptr<colSFDataTrans>& DataTrans() const { return m_dataTrans; }
    void setDataTrans(std::shared_ptr<colSFDataTrans> v) {
        m_dataTrans = std::move(v);
        ModelRevision::Step();
    }

    clsSF() = default;
    clsSF(const clsSF&) = default;
    clsSF& operator=(const clsSF& o) {
        m_name = o.m_name;
        m_help = o.m_help;
        m_custom = o.m_custom;
        m_dataTrans = o.m_dataTrans;
        ModelRevision::Step();
        return *this;
    }
    ~clsSF() { ModelRevision::Step(); }

private:
    QString m_name, m_help;
    bool m_custom = false;
    std::shared_ptr<colSFDataTrans> m_dataTrans;
};
