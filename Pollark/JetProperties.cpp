#include "JetProperties.h"

#include "Err.h"
#include "JetErrors.h"

#include <QDateTime>

void JetProperties::Set(const QString& name, const QVariant& value) {
    for (auto& property : m_items) {
        if (property.Name.compare(name, Qt::CaseInsensitive) == 0) {
            property.Value = value;
            return;
        }
    }
    m_items.push_back({name, value});
}

const JetProperty* JetProperties::Find(const QString& name) const {
    for (const auto& property : m_items)
        if (property.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &property;
    return nullptr;
}

const JetProperty& JetProperties::Item(const QString& name) const {
    const JetProperty* property = Find(name);
    if (!property)
        Raise(ErrNo::JetPropertyNotFound, QStringLiteral("Property not found."));
    return *property;
}

QString JetProperties::ValueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        return QLocale(QLocale::English, QLocale::UnitedStates)
            .toString(value.toDateTime(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
    default:
        return value.toString();
    }
}
