#include "JetCatalogStream.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kMagic = 0x4a455443; // "JETC"
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_4;

// The collections' own, declared first: the objects hold collections of each other.
template <typename T>
QDataStream& operator<<(QDataStream& s, const JetCollection<T>& items);
template <typename T>
QDataStream& operator>>(QDataStream& s, JetCollection<T>& items);

QDataStream& operator<<(QDataStream& s, const JetProperties& p) {
    s << p.Count();
    for (const auto& property : p)
        s << property.Name << property.Value;
    return s;
}

QDataStream& operator>>(QDataStream& s, JetProperties& p) {
    qint32 count = 0;
    s >> count;
    for (qint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        QString name;
        QVariant value;
        s >> name >> value;
        p.Set(name, value);
    }
    return s;
}

QDataStream& operator<<(QDataStream& s, const JetField& f) {
    return s << f.Name << f.Type << f.Size << f.Attributes << f.OrdinalPosition << f.SourceTable << f.SourceField
             << f.ForeignName << f.Required << f.AllowZeroLength << f.Properties;
}

QDataStream& operator>>(QDataStream& s, JetField& f) {
    return s >> f.Name >> f.Type >> f.Size >> f.Attributes >> f.OrdinalPosition >> f.SourceTable >> f.SourceField
        >> f.ForeignName >> f.Required >> f.AllowZeroLength >> f.Properties;
}

QDataStream& operator<<(QDataStream& s, const JetIndex& x) {
    return s << x.Name << x.Primary << x.Unique << x.IgnoreNulls << x.Required << x.Foreign << x.Fields
             << x.Properties;
}

QDataStream& operator>>(QDataStream& s, JetIndex& x) {
    return s >> x.Name >> x.Primary >> x.Unique >> x.IgnoreNulls >> x.Required >> x.Foreign >> x.Fields
        >> x.Properties;
}

QDataStream& operator<<(QDataStream& s, const JetParameter& x) {
    return s << x.Name << x.Type << x.Direction << x.Properties;
}

QDataStream& operator>>(QDataStream& s, JetParameter& x) {
    return s >> x.Name >> x.Type >> x.Direction >> x.Properties;
}

QDataStream& operator<<(QDataStream& s, const JetTableDef& t) {
    return s << t.Name << t.SourceTableName << t.Connect << t.Attributes << t.Fields << t.Indexes << t.Properties;
}

QDataStream& operator>>(QDataStream& s, JetTableDef& t) {
    return s >> t.Name >> t.SourceTableName >> t.Connect >> t.Attributes >> t.Fields >> t.Indexes >> t.Properties;
}

QDataStream& operator<<(QDataStream& s, const JetQueryDef& q) {
    return s << q.Name << q.Type << q.SQL << q.Fields << q.Parameters << q.Properties;
}

QDataStream& operator>>(QDataStream& s, JetQueryDef& q) {
    return s >> q.Name >> q.Type >> q.SQL >> q.Fields >> q.Parameters >> q.Properties;
}

QDataStream& operator<<(QDataStream& s, const JetRelation& r) {
    return s << r.Name << r.Table << r.ForeignTable << r.Attributes << r.Fields << r.Properties;
}

QDataStream& operator>>(QDataStream& s, JetRelation& r) {
    return s >> r.Name >> r.Table >> r.ForeignTable >> r.Attributes >> r.Fields >> r.Properties;
}

template <typename T>
QDataStream& operator<<(QDataStream& s, const JetCollection<T>& items) {
    s << items.Count();
    for (const auto& item : items)
        s << item;
    return s;
}

template <typename T>
QDataStream& operator>>(QDataStream& s, JetCollection<T>& items) {
    qint32 count = 0;
    s >> count;
    for (qint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        T item;
        s >> item;
        items.Append(std::move(item));
    }
    return s;
}

} // namespace

QByteArray JetCatalogStream::Write(const JetDatabase::Catalogue& c) {
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(kVersion);
    s << kMagic << c.version << c.tableDefs << c.queryDefs << c.relations << c.properties << kMagic;
    return bytes;
}

bool JetCatalogStream::Read(const QByteArray& bytes, JetDatabase::Catalogue& c) {
    QDataStream s(bytes);
    s.setVersion(kVersion);
    quint32 head = 0, tail = 0;
    s >> head;
    if (head != kMagic)
        return false;
    s >> c.version >> c.tableDefs >> c.queryDefs >> c.relations >> c.properties >> tail;
    return s.status() == QDataStream::Ok && tail == kMagic && s.atEnd();
}
