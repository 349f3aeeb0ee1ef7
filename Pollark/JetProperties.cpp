/*
 * Keeps an object's properties in a vector searched from the front, so they stay in the order they
 * were added and each lookup is one pass. Set and Find use the same name test, so a name cannot
 * occur twice in different letter case.
 */
#include "JetProperties.h"

#include "Err.h"
#include "JetErrors.h"

#include <QDateTime>

namespace {
// Letters fold one for one, so names of other lengths never match; the
// length is looked at first since a catalogue sets thousands of properties.
bool SameName(const QString& a, const QString& b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

void JetProperties::Set(const QString& name, const QVariant& value) {
    for (auto& property : m_items) {
        if (SameName(property.Name, name)) {
            property.Value = value;
            return;
        }
    }
    // Appending may move the whole vector, so a pointer or reference got earlier from Find or Item
    // must not be used after this.
    m_items.push_back({name, value});
}

const JetProperty* JetProperties::Find(const QString& name) const {
    for (const auto& property : m_items)
        if (SameName(property.Name, name))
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
        // The locale is fixed so the text does not follow the user's settings: 15:04:05 on 2
        // January 2020 gives "1/2/2020 3:04:05 PM".
        return QLocale(QLocale::English, QLocale::UnitedStates)
            .toString(value.toDateTime(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
    default:
        return value.toString();
    }
}
