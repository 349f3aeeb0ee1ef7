#pragma once
// The text of one loop item while its tokens are filled in. It remembers where
// each value was put, so that a token copied into the text by a value is not
// taken for a token by that token's own search (every step ends whatever the
// names hold), and it keeps the caller's positions right across each change.

#include <QString>
#include <QStringView>
#include <initializer_list>
#include <vector>

class clsItemText {
public:
    explicit clsItemText(QString text) : m_text(std::move(text)) {}

    const QString& Text() const { return m_text; }
    QString TakeText() { return std::move(m_text); }

    // First occurrence at or after `from` (letter case ignored) that overlaps
    // no value put in under `ownTag`; -1 when none.
    qsizetype Find(QStringView token, qsizetype from, int ownTag = -1) const;

    // Replaces `len` characters at `pos` by `with`, filed under `tag` (none when
    // negative). Each position in `marks` moves with the text around it.
    void Replace(qsizetype pos, qsizetype len, const QString& with, int tag,
                 std::initializer_list<qsizetype*> marks = {});

    // Called after every change (the plan builder watches the text).
    struct Watcher {
        virtual ~Watcher() = default;
        virtual void Changed(const QString& text) = 0;
    };
    void setWatcher(Watcher* w) { m_watcher = w; }

private:
    struct Region {
        qsizetype start, len;
        int tag;
    };
    QString m_text;
    std::vector<Region> m_regions;
    Watcher* m_watcher = nullptr;
};
