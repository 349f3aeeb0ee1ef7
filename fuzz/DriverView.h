#pragma once
// What a driver sees of the connect string the program sends for a stored
// one. Drivers split the string at every ";" and read no braces, so the
// string is checked the same way: unless the stored one is refused, every
// part is a kept key with a value free of ";", "{" and "}" (the driver's
// name alone goes in braces, for the driver manager), and the program reads
// back the very items it meant to send.
#include "OdbcCatalog.h"

#include <QString>
#include <cstdlib>

inline void CheckSentConnect(const QString& stored) {
    if (!OdbcCatalog::SplitItems(stored).isEmpty())
        return;   // refused whole: nothing is sent
    const OdbcCatalog::Items meant = OdbcCatalog::KnownItems(OdbcCatalog::Parse(stored));
    const QString sent = OdbcCatalog::KnownConnect(stored);
    if (sent.isEmpty())
        return;
    for (const QString& part : sent.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0)
            std::abort();
        const QString key = part.left(eq);
        QString value = part.mid(eq + 1);
        if (OdbcCatalog::KnownItems({{key, value}}).size() != 1)
            std::abort();
        if (key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0) {
            if (!value.startsWith(u'{') || !value.endsWith(u'}'))
                std::abort();
            value = value.mid(1, value.size() - 2);
        }
        if (value.contains(u'{') || value.contains(u'}'))
            std::abort();
    }
    if (OdbcCatalog::Parse(sent) != meant)
        std::abort();
}
