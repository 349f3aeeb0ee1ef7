/*
 * Builds smart-field collections and data objects from short descriptions. The collections stack:
 * the built-in names go in first, one custom field with its translations follows, and the
 * separators come last. Each call makes a new object, so what one caller adds to it does not show
 * up in another's.
 */
#include "Catalogue.h"

#include "BuiltInSmartFields.h"

std::shared_ptr<colSFs> DefaultCatalogue() {
    auto sfs = std::make_shared<colSFs>();
    for (const QString& t : BuiltInSmartFieldNames())
        sfs->Add(t);
    return sfs;
}

std::shared_ptr<colSFs> CatalogueWithCustom(const QString& name,
                                            const std::vector<std::pair<const char*, const char*>>& trans) {
    auto sfs = DefaultCatalogue();
    auto sf = sfs->Add(name);
    sf->setCustom(true);
    // With an empty list the field is still added and marked custom, but gets no translations
    // here.
    for (const auto& [type, text] : trans)
        sf->DataTrans()->Add(type)->setTranslation(text);
    return sfs;
}

std::shared_ptr<clsVexa> MakeVexa(const std::vector<FldSpec>& flds, eVexaType type, const QString& name,
                                  const QString& where) {
    auto v = std::make_shared<clsVexa>();
    v->setName(name);
    v->setVexaType(type);
    v->setWhereClause(where);
    qint32 pos = 0;
    for (const FldSpec& s : flds) {
        // Field names may repeat across tables; the key only has to be unique.
        auto f = v->VexaFlds()->Add(QString("%1.%2#%3").arg(s.table, s.name).arg(pos));
        f->setFieldName(s.name);
        f->setTableName(s.table);
        f->setDataType(s.type);
        f->setDataLength(s.length);
        f->setPrimaryKey(s.pk);
        f->setForeignKey(s.fk);
        f->setIdentity(s.identity);
        f->setDirection(s.direction);
        f->setOwner(s.owner);
        f->setQueryName(s.query);
        // The key took the count before this increment: a first field ID of table Orders has key
        // "Orders.ID#0" and position 1.
        f->setPosition(++pos);
    }
    return v;
}

std::shared_ptr<colSFs> SeparatorCatalogue(const char* stringType) {
    auto sfs = CatalogueWithCustom("%CS_TYPE%", {{"varchar(#):", stringType}, {"int:", "int"}, {"bit:", "bool"}});
    for (const char* name : {"%SEP,%", "%SEP%"}) {
        auto sf = sfs->Add(name);
        sf->setCustom(true);
        // The same three types as %CS_TYPE% above, so a field type translated there also has a
        // separator entry.
        for (const char* type : {"varchar(#):", "int:", "bit:"})
            sf->DataTrans()->Add(type)->setTranslation(QString(name) == "%SEP,%" ? ", " : "");
    }
    return sfs;
}
