#pragma once
// Helpers for the data-object file tests: real files in a temporary folder.

#include "Err.h"
#include "ErrorOf.h"
#include "clsStore.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A store file with exactly these values, in this order.
struct Value {
    QString section, key, value;
};
inline void WriteStore(const QString& path, const QList<Value>& values) {
    clsStore st;
    st.StoreFile(path);
    for (const auto& v : values)
        st.WriteValue(v.section, v.key, v.value);
    st.SaveStore();
}

inline clsStore LoadStore(const QString& path) {
    clsStore st;
    st.StoreFile(path);
    st.LoadStore();
    return st;
}

// The sections and keys of a store file in the order they stand in it.
inline QList<QPair<QString, QString>> KeysInOrder(const QString& path) {
    QList<QPair<QString, QString>> out;
    QString section;
    const QStringList lines = QString::fromUtf8(ReadBytes(path)).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i] == QLatin1String(clsStore::kEndLine))
            break;
        if (lines[i].startsWith(u'['))
            section = lines[i].mid(1, lines[i].size() - 2);
        else
            out.append({section, lines[i].section(u'=', 0, 0)});
    }
    return out;
}
