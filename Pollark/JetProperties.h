#pragma once
// The named properties of one catalogue object, in the order the object
// lists them: the engine's own first, then those stored with the object.
// Names compare without regard to letter case.

#include <QString>
#include <QVariant>
#include <vector>

struct JetProperty {
    QString Name;
    QVariant Value;
};

class JetProperties {
public:
    // Replaces the value of a property of that name, or appends a new one.
    void Set(const QString& name, const QVariant& value);
    const JetProperty* Find(const QString& name) const;
    // The property of that name; raises 3270 when there is none.
    const JetProperty& Item(const QString& name) const;
    qint32 Count() const { return static_cast<qint32>(m_items.size()); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // A value as the runtime writes it as text: True/False, a US date.
    static QString ValueText(const QVariant& value);

private:
    std::vector<JetProperty> m_items;
};
