#pragma once
// Writes the items of one field loop block (fields, key fields, fields of one
// table, parameters, result columns): one copy of the body per included
// member, its tokens filled in, its custom smart fields translated.
//
// Items differ only in their values, so the body is worked out once with
// stand-ins for the values (a plan) and each item is written from it; on the
// one-pass road the first and the last item have plans of their own (their
// joiner and comma rules). A body whose result could depend on the values themselves, and any
// item whose values hold a "%", take the step-by-step path, every step on the
// item's own copy.

#include "clsNameFormat.h"
#include "clsPassSink.h"
#include "clsTranslationCache.h"
#include "clsVexaFld.h"

#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

class clsSF;
class colSFs;
class clsVexaFld;
class clsItemText;

class clsFldLoopWriter {
public:
    // What a loop's items are made of.
    struct Tokens {
        QString item[4];        // name, type, base-0 position, base-1 position
        QString nameCompanion;  // "%TABLE_NAME%", "%SP_NAME%" or "%QUERY_NAME%"
        QString ownerCompanion; // "%TABLE_OWNER%", "%SP_OWNER%" or "%QRY_OWNER%"
        bool companionIsQuery = false;   // the name companion takes QueryName, else TableName
    };
    struct Switches {
        bool identity = false, primaryKey = false, foreignKey = false;
    };
    struct Member {
        const clsVexaFld* fld;
        qint32 position;        // what the base-1 position token gives
        qint32 index;           // place in the generation's field list
    };

    class Plan;
    // The plans of one generation, by loop and body: a per-table loop writes the same body for
    // every table, and a plan depends on nothing else but the names of the custom smart fields.
    class PlanCache {
    public:
        PlanCache();
        ~PlanCache();
        // Before a generation: the custom smart fields with a name, in catalogue order, go to
        // `customs`; what the catalogue's names are made of is noted.
        void Prepare(const colSFs& sfs, std::vector<const clsSF*>& customs);

        // Other plans of the generation (by body and kind), made once.
        struct Made {
            virtual ~Made() = default;
        };
        std::unique_ptr<Made>& MadeFor(const QString& body, int kind);
        // CatalogueChars of the catalogue Prepare was given.
        const clsPassSink::NameChars& Chars() const { return m_chars; }

    private:
        friend class clsFldLoopWriter;
        std::map<std::pair<QString, int>, std::unique_ptr<Made>> m_made;
        clsPassSink::NameChars m_chars;
        // By loop, body, and whether the plan is of a first (1) or a last (2) item.
        struct Key {
            const Tokens* tokens;
            QString body;
            int edge;
            bool operator==(const Key& o) const { return tokens == o.tokens && edge == o.edge && body == o.body; }
        };
        struct KeyHash {
            size_t operator()(const Key& k) const {
                return qHash(k.body) ^ (size_t(reinterpret_cast<quintptr>(k.tokens)) * 31u) ^ size_t(k.edge);
            }
        };
        std::unordered_map<Key, std::unique_ptr<Plan>, KeyHash> m_plans;
    };

    // Where a block found its plans in a PlanCache (so that its later items need not look them up again).
    struct PlanSlots {
        Plan* block = nullptr;
        Plan* edge[2][2] = {};
    };

    // `plans`, when given, keeps the plans for later blocks of the same generation.
    clsFldLoopWriter(const Tokens& tokens, const std::vector<const clsSF*>& customs,
                     clsTranslationCache& cache, bool usePlans, PlanCache* plans = nullptr);
    ~clsFldLoopWriter();
    // With a PlanCache: the block's plans are found in (and noted in) `found`.
    void UseSlots(PlanSlots* found) { m_found = m_plans ? found : nullptr; }

    static bool Excluded(const clsVexaFld& f, const Switches& sw);
    // What the switches look at in a field, worked out once: bits of Mark.
    enum Mark : unsigned char { mIdentity = 1, mPrimaryKey = 2, mForeignKey = 4 };
    static unsigned char Marks(const clsVexaFld& f);
    static unsigned char Marks(const clsVexaFld& f, const QString& dataType);   // its DataType in hand
    // The same with whether its DataType reads "IDENTITY" known (IdentityType).
    static unsigned char MarksKnowing(const clsVexaFld& f, bool identityType) {
        return static_cast<unsigned char>(((f.Identity() || identityType) ? mIdentity : 0) |
                                          (f.PrimaryKey() ? mPrimaryKey : 0) | (f.ForeignKey() ? mForeignKey : 0));
    }
    static bool IdentityType(const QString& dataType);
    static bool Excluded(unsigned char marks, const Switches& sw) {
        return (sw.identity && (marks & mIdentity)) || (sw.primaryKey && (marks & mPrimaryKey)) ||
               (sw.foreignKey && (marks & mForeignKey));
    }

    // The items of one block, one after the other.
    QString Expand(const QString& body, const std::vector<Member>& included);
    // The same, appended to `out`.
    void ExpandInto(QString& out, const QString& body, const std::vector<Member>& included);

    // Value slots of an item.
    enum Slot { sName = 0, sType, sPos0, sPos1, sObject, sOwner, sCustom0 };
    // Where a generation keeps the members' names as they stand (a key of clsTranslationCache).
    static size_t NameKey() { return 0; }
    struct Values {
        virtual ~Values() = default;
        virtual QString Value(int slot, clsNameFormat::ValueFormat fmt) = 0;
        virtual std::optional<QString> Custom(int k) = 0;   // none: no translation
        // The same as a value the generation keeps (none: ask Custom).
        virtual const clsTranslationCache::FieldValue* CustomValue(int) { return nullptr; }
        // A value that is a text of the member as it stands, without a copy (none: ask Value).
        virtual const QString* ValueRef(int, clsNameFormat::ValueFormat) { return nullptr; }
    };

    // Every step of one item on its own text.
    void FillItem(clsItemText& it, Values& v, bool first, bool last) const;

    // The one-pass road writes a block's items one at a time: BeginBlock first.
    void BeginBlock(const QString& body);
    // One item, every step on its own text.
    QString ItemText(const QString& body, const Member& m, bool first, bool last);
    // An item between the first and the last, into the sink: from the plan of
    // the body where its values allow, else step by step.
    void WriteMiddle(clsPassSink& sink, const QString& body, const Member& m);
    // The same for members `from` to `to` (not included), one after the other.
    void WriteMiddles(clsPassSink& sink, const QString& body, const std::vector<Member>& members, size_t from,
                      size_t to);
    // The same item as text.
    QString MiddleText(const QString& body, const Member& m);
    // The first or the last item straight from a plan of its own, when the
    // plan takes its values and its edge of the block is known safe from the
    // plan alone (`names`: what the text around the block is looked at for).
    bool CanWriteEdge(clsPassSink& sink, const QString& body, const Member& m, bool first, bool last,
                      clsPassSink::Names names);
    void WriteEdge(clsPassSink& sink, const QString& body, const Member& m, bool first, bool last);

private:
    Plan& PlanFor(const QString& body, std::unique_ptr<Plan>& own, bool first = false, bool last = false);
    Plan* EdgePlan(const QString& body, bool first, bool last);
    Plan* m_edge[2][2] = {};
    std::unique_ptr<Plan> m_ownEdge[2][2];
    Plan* m_block = nullptr;
    std::unique_ptr<Plan> m_ownBlock;
    const Tokens& m_tokens;
    const std::vector<const clsSF*>* m_customs;
    clsTranslationCache* m_cache;
    bool m_usePlans;
    PlanCache* m_plans;
    PlanSlots* m_found = nullptr;
};
