// The code writer on arbitrary templates, names and WHERE texts: every
// generation ends, and items written from a plan equal items written step by
// step.
//
// Input (UTF-8): template RS where-text RS field RS field ..., each field made
// of name US table US type US length US flags US owner US query, where the
// flags hold "p" (primary key), "f" (foreign key), "i" (identity), "I"
// (parameter), "O" (result column). The first character of the where-text
// part picks the data-object type: "q" query, "s" procedure, else table.
#include "Catalogue.h"
#include "clsGenCode.h"
#include "clsTmpl.h"

#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {
std::shared_ptr<colSFs> Catalogue() {
    static std::shared_ptr<colSFs> sfs = CatalogueWithCustom(
        "%VB_TYPE%", {{"int:", "Long"}, {"varchar(#):", "String * #"}, {"bit:", "%FLD_NAME%%VB_TYPE%"}});
    return sfs;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList parts = input.split(QChar(0x1e));
    const QString where = parts.value(1);
    eVexaType type = eTable;
    if (where.startsWith(u'q'))
        type = eQuery;
    else if (where.startsWith(u's'))
        type = eStoredProc;
    std::vector<FldSpec> flds;
    for (qsizetype i = 2; i < parts.size() && i < 12; ++i) {
        const QStringList a = parts[i].split(QChar(0x1f));
        FldSpec f{a.value(0), a.value(1), a.value(2), a.value(3)};
        const QString flags = a.value(4);
        f.pk = flags.contains(u'p');
        f.fk = flags.contains(u'f');
        f.identity = flags.contains(u'i');
        f.direction = flags.contains(u'I') ? "Input" : flags.contains(u'O') ? "Output" : "";
        f.owner = a.value(5);
        f.query = a.value(6);
        flds.push_back(f);
    }
    auto v = MakeVexa(flds, type, parts.value(2).left(8), where);
    clsTmpl t;
    t.setText(parts.value(0));
    clsGenCode g;
    g.setUserName("user");
    g.setClock([] { return QDate(2024, 3, 7); });
    g.setLocale(QLocale::c());
    const QString fast = g.GenCode(*Catalogue(), *v, t);
    g.setUsePlans(false);
    const QString slow = g.GenCode(*Catalogue(), *v, t);
    if (fast != slow)
        std::abort();
    // One writer for every input: what it keeps from one generation to the next must never show
    // in another data object's or template's text.
    static clsGenCode* kept = [] {
        auto* k = new clsGenCode;
        k->setUserName("user");
        k->setClock([] { return QDate(2024, 3, 7); });
        k->setLocale(QLocale::c());
        return k;
    }();
    if (kept->GenCode(*Catalogue(), *v, t) != slow)
        std::abort();
    // Once more with nothing changed: what it keeps for the same fields is used.
    if (kept->GenCode(*Catalogue(), *v, t) != slow)
        std::abort();
    return 0;
}
