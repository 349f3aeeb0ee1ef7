#pragma once
// A template library's smart-field names made ready for passes over texts:
// folded for a comparison that ignores letter case, and looked up by their
// first two characters, so that a pass costs one look per character of the
// text whatever the number of names.

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

class colSFs;

class clsSFNames {
public:
    // No catalogue: no names.
    explicit clsSFNames(const colSFs* sfs);

    // Calls found(catalogue index, start, length) for every occurrence whose
    // first character lies at start or later and before end - 1, name by name
    // left to right (letter case ignored), each not overlapping the same
    // name's previous one. An occurrence may reach past end.
    void Scan(const QString& text, qint32 start, qint32 end,
              const std::function<void(qint32 index, qint32 at, qint32 length)>& found) const;

    // Whether a name holds the character (letter case ignored): an occurrence
    // never spans a character that no name holds.
    bool InAName(QChar c) const;

    qint32 Count() const { return static_cast<qint32>(m_names.size()); }

private:
    struct Entry {
        qint32 Index;   // catalogue order
        QString Folded;
    };
    std::vector<QString> m_names;
    std::vector<bool> m_first = std::vector<bool>(65536, false);
    std::vector<bool> m_held = std::vector<bool>(65536, false);
    QHash<quint32, std::vector<Entry>> m_byPair;
    QHash<char16_t, std::vector<Entry>> m_single;
    // Names holding a surrogate pair, searched for on their own as the string search does.
    std::vector<qint32> m_apart;
};
