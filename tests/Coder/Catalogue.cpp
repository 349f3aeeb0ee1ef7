#include "Catalogue.h"

const QStringList& DefaultTokens() {
    static const QStringList t = {
        "%DATA_OBJ_NAME%", "%DATE%", "%USER_NAME%", "%DB_NAME%", "%QUERY_NAME%", "%SP_NAME%", "%TABLE_NAME%",
        "%TABLE_OWNER%", "%SP_OWNER%", "%QRY_OWNER%", "%FLD_COUNT%", "%PK_FLD_COUNT%", "%FK_FLD_COUNT%",
        "%QRY_PARAM_COUNT%", "%SP_PARAM_COUNT%", "%QRY_RSLT_COL_COUNT%", "%SP_RSLT_COL_COUNT%", "%ORDER_BY_PROMPT%",
        "%WHERE_PROMPT%", "%FOR_EACH_FLD%", "%FOR_EACH_PK_FLD%", "%FOR_EACH_FK_FLD%", "%FOR_EACH_FLD_THIS_TABLE%",
        "%FOR_EACH_PK_FLD_THIS_TABLE%", "%FOR_EACH_FK_FLD_THIS_TABLE%", "%FOR_EACH_TABLE%", "%FOR_EACH_SP_PARAM%",
        "%FOR_EACH_SP_RSLT_COL%", "%FOR_EACH_QRY_PARAM%", "%FOR_EACH_QRY_RSLT_COL%", "%FOR_EACH_WHERE_CLAUSE%",
        "%FOR_EACH_ORDER_BY_CLAUSE%", "%END_FOR%", "%END_FOR_THIS_TABLE%", "%EXCLUDE_IDENTITY%", "%EXCLUDE_PK_FLDS%",
        "%EXCLUDE_FK_FLDS%", "%REMOVE_LAST_COMMA%", "%FLD_NAME%", "%FLD_TYPE%", "%FLD_POS_BASE_0%", "%FLD_POS_BASE_1%",
        "%PK_FLD_NAME%", "%PK_FLD_TYPE%", "%PK_FLD_POS_BASE_0%", "%PK_FLD_POS_BASE_1%", "%FK_FLD_NAME%",
        "%FK_FLD_TYPE%", "%FK_FLD_POS_BASE_0%", "%FK_FLD_POS_BASE_1%", "%SP_PARAM_NAME%", "%SP_PARAM_TYPE%",
        "%SP_PARAM_POS_BASE_0%", "%SP_PARAM_POS_BASE_1%", "%SP_RSLT_COL_NAME%", "%SP_RSLT_COL_TYPE%",
        "%SP_RSLT_COL_POS_BASE_0%", "%SP_RSLT_COL_POS_BASE_1%", "%QRY_PARAM_NAME%", "%QRY_PARAM_TYPE%",
        "%QRY_PARAM_POS_BASE_0%", "%QRY_PARAM_POS_BASE_1%", "%QRY_RSLT_COL_NAME%", "%QRY_RSLT_COL_TYPE%",
        "%QRY_RSLT_COL_POS_BASE_0%", "%QRY_RSLT_COL_POS_BASE_1%", "%WHERE_AND/OR%", "%WHERE_LEFT_COLUMN%",
        "%WHERE_OPERATOR%", "%WHERE_RIGHT_COLUMN%", "%UCASE%", "%LCASE%", "%CAPITALIZE%", "%CAPTION%", "%BRACKET%",
        "%CLEAN%", "%COMPRESS_NAME%"};
    return t;
}

std::shared_ptr<colSFs> DefaultCatalogue() {
    auto sfs = std::make_shared<colSFs>();
    for (const QString& t : DefaultTokens())
        sfs->Add(t);
    return sfs;
}

std::shared_ptr<colSFs> CatalogueWithCustom(const QString& name,
                                            const std::vector<std::pair<const char*, const char*>>& trans) {
    auto sfs = DefaultCatalogue();
    auto sf = sfs->Add(name);
    sf->setCustom(true);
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
        f->setPosition(++pos);
    }
    return v;
}
