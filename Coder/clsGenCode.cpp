/*
 * Turns one template into generated text for one data object, driven by the smart-field catalogue.
 * Write first tries the one pass, for a table with plans on; otherwise it expands the loops for
 * the object's type, then runs FirstPass for values and markers and FinalPass for formats. That
 * order matters, because FirstPass deletes loop markers still standing and picks a name's format
 * from the text after it, which FinalPass then clears. The text and a spare string change places
 * from step to step to reuse storage, and a table of known tokens, built once, tells both passes
 * which tokens need a scan.
 */
#include "clsGenCode.h"

#include "RuntimeText.h"
#include "clsFieldLoops.h"
#include "clsGenContext.h"
#include "clsMousePointer.h"
#include "clsNameFormat.h"
#include "clsOnePass.h"
#include "clsPassSink.h"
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
// Lives for one generation only: the references and the field pointer are borrowed, not owned.
// `date` stays empty until a "%DATE%" is met, then keeps its text for the rest of that pass.
struct FirstPassValues {
    const clsVexa& vexa;
    const clsVexaFld* first;   // no field: every first-field value is empty
    const clsGenCode& gen;
    QString date;
};
// `value` is null for prompts and deletions, and both users of the table test it before calling.
// As a plain function pointer it also lets Write recognise DateValue by its address.
struct FirstPassToken {
    FirstAction action;
    QString (*value)(const FirstPassValues&);
};

QString FirstFld(const FirstPassValues& v, QString (clsVexaFld::*get)() const) {
    return v.first ? (v.first->*get)() : QString();
}

// The value of "%DATE%": the date, worked out where the token is met.
QString DateValue(const FirstPassValues& v) { return v.date; }

// Keys match by exact spelling, so a catalogue name in other letter case finds nothing here,
// although the text itself is searched without regard to case.
const QHash<QString, FirstPassToken>& FirstPassTokens() {
    static const QHash<QString, FirstPassToken> t = {
        {"%DATA_OBJ_NAME%", {faNameValue, [](const FirstPassValues& v) { return v.vexa.Name(); }}},
        {"%DATE%", {faValue, DateValue}},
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

// The first-pass and final-pass tokens, by length.
struct KnownTokens {
    // Indexed by the token's full length, both percent signs included: "%DATE%" lies in slot 6. A
    // candidate is thus compared only with tokens of its own length.
    std::vector<std::vector<QString>> byLength;
    KnownTokens() {
        auto add = [&](const QString& t) {
            if (byLength.size() <= size_t(t.size()))
                byLength.resize(size_t(t.size()) + 1);
            byLength[size_t(t.size())].push_back(t);
        };
        for (auto it = FirstPassTokens().cbegin(); it != FirstPassTokens().cend(); ++it)
            add(it.key());
        for (const QString& f : CaseFormats())
            add(f);
        for (const QString& f : FinalDeletes())
            add(f);
    }
    static const KnownTokens& Get() {
        static const KnownTokens k;
        return k;
    }
};

bool IsKnownToken(QStringView t) {
    const auto& known = KnownTokens::Get().byLength;
    if (size_t(t.size()) >= known.size())
        return false;
    for (const QString& k : known[size_t(t.size())])
        if (clsTokenScan::EqualsCI(t, k))
            return true;
    return false;
}

// How often each known token occurs in the text (letter case ignored): one walk over its "%" signs.
QHash<QString, qsizetype> PresentTokens(QStringView text) {
    const auto& known = KnownTokens::Get().byLength;
    QHash<QString, qsizetype> present;
    qsizetype i = 0;
    while ((i = text.indexOf(u'%', i)) >= 0) {
        const qsizetype j = text.indexOf(u'%', i + 1);
        if (j < 0)
            break;
        const size_t len = size_t(j - i + 1);
        if (len < known.size())
            for (const QString& t : known[len])
                if (clsTokenScan::EqualsCI(text.mid(i, qsizetype(len)), t))
                    ++present[t];
        // The closing sign is tried again as an opening one: in "%x%DATE%" the pair "%x%" is
        // unknown, but the next round starts at its second sign and finds "%DATE%". A sign shared
        // by two tokens therefore counts for both.
        i = j;
    }
    return present;
}
} // namespace

clsGenCode::clsGenCode()
    : m_today([] { return QDate::currentDate(); }),
      m_locale(QLocale::system()) {
    // The tables every generation reads are made once, with the first writer (the program's, at
    // start-up), not in the first generation.
    KnownTokens::Get();
    clsPassSink::MakeTables();
}

QString clsGenCode::GenCode(const colSFs& CSFs, const clsVexa& oVexa, const clsTmpl& oTmpl) const {
    return Write(CSFs, oVexa, oTmpl).Text;
}

clsGenCode::Written clsGenCode::Write(const colSFs& CSFs, const clsVexa& oVexa, const clsTmpl& oTmpl) const {
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);

    // Each step writes a new text; the one before lends its storage to the next.
    QString text = oTmpl.Text(), spare;
    auto step = [&](QString next) {
        // A step may hand back the very same shared buffer; swapping then would leave that buffer
        // in both strings and lose the storage held in `spare`.
        if (next.constData() != text.constData())
            spare = std::exchange(text, std::move(next));
    };
    // Everything a generation works out is its own: nothing is kept for the next one.
    clsGenContext ctx(CSFs, oVexa, m_usePlans);
    if (m_usePlans && oVexa.VexaType() == eTable) {
        const auto& flds = oVexa.VexaFlds();
        // The collection counts from 1, so Item(1) is the first field, and the count is tested
        // before it is asked for.
        FirstPassValues values{oVexa, flds && flds->Count() > 0 ? flds->Item(1).get() : nullptr, *this, QString()};
        // Gives the one pass a token's value, or nothing for an unknown token, a prompt or a
        // deletion. The flag beside the value marks names.
        const auto first = [&](const QString& token) -> std::optional<clsOnePass::FirstValue> {
            const auto& tokens = FirstPassTokens();
            const auto it = tokens.constFind(token);
            if (it == tokens.constEnd() || !it->value)
                return std::nullopt;
            // The clock is read only when a date is wanted and the text is then kept, so each
            // "%DATE%" of this pass shows the same day even across midnight.
            if (it->value == DateValue && values.date.isEmpty())
                values.date = m_locale.toString(m_today(), QLocale::ShortFormat);
            return clsOnePass::FirstValue{it->value(values), it->action == faNameValue};
        };
        if (auto out = clsOnePass::Write(text, ctx, first))
            return {*std::move(out), true};
    }
    switch (oVexa.VexaType()) {
    case eTable:
        for (qint32 kind = 0; kind < 3; ++kind)
            step(clsFieldLoops::GenFldLoops(text, ctx, kind, &spare));
        step(clsTableLoops::GenTableLoops(text, ctx, &spare));
        // A clause of blanks counts as none; its loops stay unexpanded, and FirstPass deletes
        // their markers if the catalogue lists them.
        if (!Trim(oVexa.WhereClause()).isEmpty())
            step(clsWhereClause::GenWhereClauseLoops(text, clsWhereClause::ParseWhereClause(oVexa.WhereClause()),
                                                     &spare));
        break;
    case eQuery:
        step(clsFieldLoops::GenParamLoops(text, ctx, clsFieldLoops::eQryParam, &spare));
        step(clsFieldLoops::GenParamLoops(text, ctx, clsFieldLoops::eQryRsltCol, &spare));
        break;
    case eStoredProc:
        step(clsFieldLoops::GenParamLoops(text, ctx, clsFieldLoops::eSPParam, &spare));
        step(clsFieldLoops::GenParamLoops(text, ctx, clsFieldLoops::eSPRsltCol, &spare));
        break;
    }
    // Must follow the loops, because it deletes the "%FOR_EACH_...%" and "%END_FOR%" markers that
    // delimit them.
    FirstPass(text, spare, CSFs, oVexa);
    FinalPass(text, spare, CSFs);
    return {std::move(text), false};
}

// Goes through the catalogue in its order and finishes one token across the whole text before the
// next. A token brought in by a value is therefore expanded only if its catalogue entry is still
// to come; one whose entry has passed stays as text.
void clsGenCode::FirstPass(QString& text, QString& spare, const colSFs& CSFs, const clsVexa& oVexa) const {
    const auto& tokens = FirstPassTokens();
    const auto& flds = oVexa.VexaFlds();
    FirstPassValues values{oVexa, flds && flds->Count() > 0 ? flds->Item(1).get() : nullptr, *this, QString()};
    QHash<QString, qsizetype> present = PresentTokens(text);
    for (const auto& sf : CSFs) {
        const QString name = sf->Name();
        auto it = tokens.constFind(name);   // handled only under its exact name
        if (it == tokens.constEnd() || !present.contains(name))
            continue;
        const FirstPassToken& t = *it;
        QString value;
        if (t.value) {
            if (name == u"%DATE%" && values.date.isEmpty())
                values.date = m_locale.toString(m_today(), QLocale::ShortFormat);
            value = t.value(values);
        }
        bool mayAddTokens = value.contains(u'%');
        clsTokenScan scan(text, name, &spare);
        scan.setTokenTest(IsKnownToken);
        // The count comes from the last walk of PresentTokens, which is why that walk is repeated
        // whenever a replacement may have formed new tokens.
        scan.setExpected(present.value(name));
        while (scan.Next()) {
            switch (t.action) {
            case faValue: scan.Replace(value); break;
            case faNameValue: {
                // Formatted anew at each occurrence, because the text after the token decides the
                // format.
                const QString v = clsNameFormat::Formatted(value, clsNameFormat::FormatAt(scan.After(), 0));
                mayAddTokens = mayAddTokens || v.contains(u'%');
                scan.Replace(v);
                break;
            }
            case faPrompt:
                scan.Delete();
                // The line break goes with the prompt, so a prompt alone on its line leaves no
                // empty line behind. Only CR LF is taken; a lone LF stays.
                if (scan.Rest().startsWith(u"\r\n")) {
                    scan.Skip(2);
                    mayAddTokens = true;
                }
                break;
            case faDelete: scan.Delete(); break;
            }
        }
        // A value holding "%", or text joined where a token was, may bring in a later token.
        mayAddTokens = mayAddTokens || scan.JoinedNearPercent();
        // The scan works on `text` until Finish gives the new version; only then may the old text
        // become the spare for the next token.
        spare = std::exchange(text, scan.Finish());
        if (mayAddTokens)
            present = PresentTokens(text);
    }
}

// Catalogue order again decides which format is applied first. A catalogue name that is neither a
// case format nor a deletion passes without effect, and a format token the catalogue does not list
// stays in the text.
void clsGenCode::FinalPass(QString& text, QString& spare, const colSFs& CSFs) {
    QHash<QString, qsizetype> present = PresentTokens(text);
    for (const auto& sf : CSFs) {
        const QString name = sf->Name();
        if (!present.contains(name))
            continue;
        bool mayAddTokens = false;
        if (CaseFormats().contains(name)) {
            // The result plays the same part as JoinedNearPercent below: true asks for a recount,
            // since the changed text may hold tokens that were not there before.
            mayAddTokens = clsNameFormat::ApplyNameFormat(text, name, &spare, IsKnownToken);
        } else if (FinalDeletes().contains(name)) {
            clsTokenScan scan(text, name, &spare);
            scan.setTokenTest(IsKnownToken);
            scan.setExpected(present.value(name));
            while (scan.Next())
                scan.Delete();
            mayAddTokens = scan.JoinedNearPercent();
            spare = std::exchange(text, scan.Finish());
        }
        if (mayAddTokens)
            present = PresentTokens(text);
    }
}
