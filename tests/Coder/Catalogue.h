#pragma once
// Test fixtures for the code writer: a catalogue like the delivered one, and
// data objects built from short descriptions.

#include "BuiltInSmartFields.h"
#include "clsVexa.h"
#include "colSFs.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

std::shared_ptr<colSFs> DefaultCatalogue();
// The delivered catalogue followed by one custom smart field with the given translations.
std::shared_ptr<colSFs> CatalogueWithCustom(const QString& name,
                                            const std::vector<std::pair<const char*, const char*>>& trans);

// The delivered catalogue followed by "%CS_TYPE%" (varchar, int and bit; varchar as `stringType`) and the
// list separators "%SEP,%" (", ") and "%SEP%" (nothing), whose comma the last-item rule takes.
std::shared_ptr<colSFs> SeparatorCatalogue(const char* stringType = "string");

struct FldSpec {
    QString name;          // FieldName (and Name)
    QString table = {};
    QString type = {};
    QString length = {};
    bool pk = false, fk = false, identity = false;
    QString direction = {};
    QString owner = {};
    QString query = {};
};
std::shared_ptr<clsVexa> MakeVexa(const std::vector<FldSpec>& flds, eVexaType type = eTable,
                                  const QString& name = "Obj", const QString& where = {});
