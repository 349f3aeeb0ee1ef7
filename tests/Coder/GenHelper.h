/*
 * Each Gen call builds its own writer and template, so no writer is carried from one expectation
 * to the next; the short form takes the default catalogue with plans on, and failed comparisons
 * print strings as quoted text.
 */
#pragma once
#include "Catalogue.h"
#include "clsGenCode.h"
#include "clsTmpl.h"

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Generates with a fixed day, locale and user.
inline QString Gen(const QString& text, const clsVexa& v, const colSFs& sfs, bool plans = true) {
    clsGenCode g;
    g.setUserName("jdoe");
    g.setClock([] { return QDate(2024, 3, 7); });
    g.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    g.setUsePlans(plans);
    clsTmpl t;
    t.setText(text);
    return g.GenCode(sfs, v, t);
}
inline QString Gen(const QString& text, const clsVexa& v) { return Gen(text, v, *DefaultCatalogue()); }
