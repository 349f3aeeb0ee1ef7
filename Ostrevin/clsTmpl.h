#pragma once
// One template: its name, its text and its item file (".qmt").

#include <QString>

class clsTmpl {
public:
    QString Name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& v) { m_fileName = v; }
    QString Text() const { return m_text; }
    void setText(const QString& v) { m_text = v; }

    // Writes the item file (".qmt") at FileName; true once written. A file
    // that cannot be written raises the store's error (75, 76).
    bool Save();

private:
    // The library flow saves to a new path before the template takes it.
    template <class Item, class Items, class Policy>
    friend class clsItemLib;
    void WriteItemFile(const QString& path) const;

    QString m_name, m_fileName, m_text;
};
