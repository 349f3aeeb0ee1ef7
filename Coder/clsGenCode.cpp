#include "clsGenCode.h"

#include "RuntimeText.h"
#include "clsFieldLoops.h"
#include "clsGenContext.h"
#include "clsMousePointer.h"
#include "clsNameFormat.h"
#include "clsTableLoops.h"
#include "clsTmpl.h"
#include "clsTokenScan.h"
#include "clsVexa.h"
#include "clsWhereClause.h"
#include "colSFs.h"

#include <QHash>
#include <QSet>

namespace {
// What the first pass does with each token it knows.
enum FirstAction { faValue, faNameValue, faPrompt, faDelete };
struct FirstPassValues {
    const clsVexa& vexa;
    const clsVexaFld* first;   // no field: every first-field value is empty
    const clsGenCode& gen;
    QString date;
};
struct FirstPassToken {
    FirstAction action;
    QString (*value)(const FirstPassValues&);
};

QString FirstFld(const FirstPassValues& v, QString (clsVexaFld::*get)() const) {
    return v.first ? (v.first->*get)() : QString();
}

const QHash<QString, FirstPassToken>& FirstPassTokens() {
    static const QHash<QString, FirstPassToken> t = {
        {"%DATA_OBJ_NAME%", {faNameValue, [](const FirstPassValues& v) { return v.vexa.Name(); }}},
        {"%DATE%", {faValue, [](const FirstPassValues& v) { return v.date; }}},
        {"%USER_NAME%", {faValue, [](const FirstPassValues& v) { return v.gen.UserName(); }}},
        {"%DB_NAME%", {faNameValue, [](const FirstPassValues& v) { return FirstFld(v, &clsVexaFld::DBName); }}},
        {"%QUERY_NAME%", {faNameValue, [](const FirstPassValues& v) { return FirstFld(v, &clsVexaFld::QueryName); }}},
        {"%SP_NAME%", {faNameValue, [](const FirstPassValues& v) { return FirstFld(v, &clsVexaFld::QueryName); }}},
        {"%TABLE_NAME%", {faNameValue, [](const FirstPassValues& v) { return FirstFld(v, &clsVexaFld::TableName); }}},
        {"%TABLE_OWNER%", {faValue, [](const FirstPassValues& v) { return FirstFld(v, &clsVexaFld::Owner); }}},
        {"%SP_OWNER%", {faValue, [](const FirstPassValues& v) { return FirstFld(v, &clsVexaFld::Owner); }}},
        {"%FLD_COUNT%", {faValue, [](const FirstPassValues& v) { return QString::number(v.vexa.VexaFlds() ? v.vexa.VexaFlds()->Count() : 0); }}},
        {"%PK_FLD_COUNT%", {faValue, [](const FirstPassValues& v) { return QString::number(v.vexa.PrimaryKeyCount()); }}},
        {"%FK_FLD_COUNT%", {faValue, [](const FirstPassValues& v) { return QString::number(v.vexa.ForeignKeyCount()); }}},
        {"%QRY_PARAM_COUNT%", {faValue, [](const FirstPassValues& v) { return QString::number(v.vexa.ParamCount()); }}},
        {"%SP_PARAM_COUNT%", {faValue, [](const FirstPassValues& v) { return QString::number(v.vexa.ParamCount()); }}},
        {"%QRY_RSLT_COL_COUNT%", {faValue, [](const FirstPassValues& v) { return QString::number(v.vexa.RsltColCount()); }}},
        {"%SP_RSLT_COL_COUNT%", {faValue, [](const FirstPassValues& v) { return QString::number(v.vexa.RsltColCount()); }}},
        {"%ORDER_BY_PROMPT%", {faPrompt, nullptr}},
        {"%WHERE_PROMPT%", {faPrompt, nullptr}},
        {"%END_FOR%", {faDelete, nullptr}},
        {"%EXCLUDE_IDENTITY%", {faDelete, nullptr}},
        {"%FOR_EACH_FLD%", {faDelete, nullptr}},
        {"%FOR_EACH_PK_FLD%", {faDelete, nullptr}},
        {"%FOR_EACH_FK_FLD%", {faDelete, nullptr}},
        {"%FOR_EACH_SP_PARAM%", {faDelete, nullptr}},
        {"%FOR_EACH_SP_RSLT_COL%", {faDelete, nullptr}},
        {"%FOR_EACH_ORDER_BY_CLAUSE%", {faDelete, nullptr}},
        {"%FOR_EACH_QRY_PARAM%", {faDelete, nullptr}},
        {"%FOR_EACH_QRY_RSLT_COL%", {faDelete, nullptr}},
        {"%FOR_EACH_WHERE_CLAUSE%", {faDelete, nullptr}},
    };
    return t;
}

// The final pass: case formats applied to the word before, value formats and markers deleted.
const QSet<QString>& CaseFormats() {
    static const QSet<QString> s = {"%CAPITALIZE%", "%LCASE%", "%UCASE%", "%CAPTION%"};
    return s;
}
const QSet<QString>& FinalDeletes() {
    static const QSet<QString> s = {"%REMOVE_LAST_COMMA%", "%COMPRESS_NAME%", "%BRACKET%", "%CLEAN%"};
    return s;
}

// The known tokens that occur in the text (case-folded): one walk over its "%" signs.
QSet<QString> PresentTokens(const QString& text, const QSet<QString>& wanted) {
    QSet<QString> present;
    qsizetype i = 0;
    while ((i = text.indexOf(u'%', i)) >= 0) {
        const qsizetype j = text.indexOf(u'%', i + 1);
        if (j < 0)
            break;
        if (j - i + 1 <= 40) {
            const QString cand = text.mid(i, j - i + 1).toCaseFolded();
            if (wanted.contains(cand))
                present.insert(cand);
        }
        i = j;
    }
    return present;
}

const QSet<QString>& KnownTokens() {
    static const QSet<QString> s = [] {
        QSet<QString> k;
        for (auto it = FirstPassTokens().cbegin(); it != FirstPassTokens().cend(); ++it)
            k.insert(it.key().toCaseFolded());
        for (const QString& f : CaseFormats())
            k.insert(f.toCaseFolded());
        for (const QString& f : FinalDeletes())
            k.insert(f.toCaseFolded());
        return k;
    }();
    return s;
}
} // namespace

clsGenCode::clsGenCode() : m_today([] { return QDate::currentDate(); }), m_locale(QLocale::system()) {}

QString clsGenCode::GenCode(const colSFs& CSFs, const clsVexa& oVexa, const clsTmpl& oTmpl) const {
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);

    QString text = oTmpl.Text();
    clsGenContext ctx(CSFs, oVexa, m_usePlans);
    switch (oVexa.VexaType()) {
    case eTable:
        for (qint32 kind = 0; kind < 3; ++kind)
            text = clsFieldLoops::GenFldLoops(text, ctx, kind);
        text = clsTableLoops::GenTableLoops(text, ctx);
        if (!Trim(oVexa.WhereClause()).isEmpty())
            text = clsWhereClause::GenWhereClauseLoops(text, clsWhereClause::ParseWhereClause(oVexa.WhereClause()));
        break;
    case eQuery:
        text = clsFieldLoops::GenParamLoops(text, ctx, clsFieldLoops::eQryParam);
        text = clsFieldLoops::GenParamLoops(text, ctx, clsFieldLoops::eQryRsltCol);
        break;
    case eStoredProc:
        text = clsFieldLoops::GenParamLoops(text, ctx, clsFieldLoops::eSPParam);
        text = clsFieldLoops::GenParamLoops(text, ctx, clsFieldLoops::eSPRsltCol);
        break;
    }
    text = FirstPass(std::move(text), CSFs, oVexa);
    return FinalPass(std::move(text), CSFs);
}

QString clsGenCode::FirstPass(QString text, const colSFs& CSFs, const clsVexa& oVexa) const {
    const auto& tokens = FirstPassTokens();
    const auto& flds = oVexa.VexaFlds();
    FirstPassValues values{oVexa, flds && flds->Count() > 0 ? flds->Item(1).get() : nullptr, *this, QString()};
    QSet<QString> present = PresentTokens(text, KnownTokens());
    for (const auto& sf : CSFs) {
        const QString name = sf->Name();
        auto it = tokens.constFind(name);   // handled only under its exact name
        if (it == tokens.constEnd() || !present.contains(name.toCaseFolded()))
            continue;
        const FirstPassToken& t = *it;
        QString value;
        if (t.value) {
            if (name == u"%DATE%" && values.date.isEmpty())
                values.date = m_locale.toString(m_today(), QLocale::ShortFormat);
            value = t.value(values);
        }
        bool joined = false;
        clsTokenScan scan(text, name);
        while (scan.Next()) {
            switch (t.action) {
            case faValue: scan.Replace(value); break;
            case faNameValue: scan.Replace(clsNameFormat::Formatted(value, clsNameFormat::FormatAt(scan.After(), 0))); break;
            case faPrompt:
                scan.Delete();
                if (scan.Rest().startsWith(u"\r\n"))
                    scan.Skip(2);
                break;
            case faDelete: scan.Delete(); break;
            }
            joined = joined || value.isEmpty();
        }
        text = scan.Finish();
        // A value holding "%", or text joined where a token was, may bring in a later token.
        if (joined || value.contains(u'%') || t.action == faNameValue)
            present = PresentTokens(text, KnownTokens());
    }
    return text;
}

QString clsGenCode::FinalPass(QString text, const colSFs& CSFs) {
    QSet<QString> present = PresentTokens(text, KnownTokens());
    for (const auto& sf : CSFs) {
        const QString name = sf->Name();
        if (!present.contains(name.toCaseFolded()))
            continue;
        if (CaseFormats().contains(name)) {
            clsNameFormat::ApplyNameFormat(text, name);
        } else if (FinalDeletes().contains(name)) {
            clsTokenScan scan(text, name);
            while (scan.Next())
                scan.Delete();
            text = scan.Finish();
        } else {
            continue;
        }
        present = PresentTokens(text, KnownTokens());
    }
    return text;
}
