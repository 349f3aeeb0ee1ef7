/*
 * Parses fixture text into answers keyed by the exact statement, then replays them as result sets.
 * Load hands a file's text to LoadText, which gathers a statement and its answer and stores the
 * pair when the next statement starts or the text ends. OpenResultset looks a statement up and
 * gives a copy of its sets to a ScriptedResultset, so one answer can be replayed any number of
 * times.
 */
#include "clsScriptedConn.h"

#include "Err.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
class ScriptedResultset : public clsSQLResultset {
public:
    ScriptedResultset(QVector<clsScriptedConn::Set> sets, int type) : m_sets(std::move(sets)), m_type(type) {}

    // Also true for a set without rows and after the last set, as Current() then yields an empty
    // one.
    bool Eof() const override { return m_closed || m_row >= Current().rows.size(); }
    int ColumnCount() const override { return static_cast<int>(Current().columns.size()); }
    QString ColumnName(int index) const override {
        if (index < 0 || index >= ColumnCount())
            Raise(ErrNo::Subscript);
        return Current().columns[index];
    }
    QVariant Value(int index) const override {
        if (index < 0 || index >= ColumnCount())
            Raise(ErrNo::Subscript);
        // The column is checked first, so a bad index raises Subscript even at the end. LoadText
        // pads rows to the column count, so a checked index exists in the row.
        if (Eof())
            Raise(ErrNo::NoCurrentRow, QStringLiteral("No current row"));
        return Current().rows[m_row][index];
    }
    void MoveNext() override {
        if (Eof())
            Raise(ErrNo::NoCurrentRow, QStringLiteral("No current row"));
        ++m_row;
    }
    void MoveFirst() override {
        // Catches a reader that moves back on a set that cannot.
        if (m_type != rdOpenStatic)
            Raise(ErrNo::InvalidArgument, QStringLiteral("A forward-only result set cannot move back"));
        // Rewinds within the current set only; sets already left by MoreResults stay behind.
        m_row = 0;
    }
    bool MoreResults() override {
        if (m_closed || m_set + 1 >= m_sets.size()) {
            // Moving past the last set makes Eof() true and ColumnCount() 0, and further calls
            // keep returning false.
            m_set = m_sets.size();
            return false;
        }
        ++m_set;
        m_row = 0;
        return true;
    }
    // Ends the rows and the stepping between sets, but the column names stay readable.
    void Close() override { m_closed = true; }

private:
    const clsScriptedConn::Set& Current() const {
        // A static object, so that the returned reference stays valid after the call.
        static const clsScriptedConn::Set none;
        return m_set < m_sets.size() ? m_sets[m_set] : none;
    }

    QVector<clsScriptedConn::Set> m_sets;
    int m_type;
    qsizetype m_set = 0;
    qsizetype m_row = 0;
    bool m_closed = false;
};

QString Unescape(const QString& cell) {
    QString out;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as text.
        if (cell[i] != '\\' || i + 1 >= cell.size()) {
            out += cell[i];
            continue;
        }
        const QChar c = cell[++i];
        switch (c.unicode()) {
        case 'n': out += QChar(10); break;
        case 'r': out += QChar(13); break;
        case 't': out += QChar(9); break;
        case '0': out += QChar(0); break;
        case 's': out += QChar(' '); break;
        default: out += c; break; // \| and \\ .
        }
    }
    return out;
}

// Splits at "|" not preceded by a backslash.
QStringList Cells(const QString& text) {
    QStringList cells;
    QString cell;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape pair is copied whole and still escaped, for Unescape to decode later. Taking
        // both characters matters: "a\|b" stays one cell, while in "a\\|b" the backslashes pair up
        // and the bar splits. Empty text gives one empty cell.
        if (text[i] == '\\' && i + 1 < text.size()) {
            cell += text[i];
            cell += text[++i];
        } else if (text[i] == '|') {
            cells << cell;
            cell.clear();
        } else {
            cell += text[i];
        }
    }
    cells << cell;
    return cells;
}
} // namespace

clsScriptedConn::clsScriptedConn(QString name) : m_name(std::move(name)) {}

void clsScriptedConn::Load(const QString& fixtureName) {
    QFile file(QStringLiteral(QM_MERVANE_FIXTURES "/") + fixtureName);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no fixture " << file.fileName().toStdString();
        return;
    }
    LoadText(QString::fromUtf8(file.readAll()), fixtureName);
}

void clsScriptedConn::LoadText(const QString& text, const QString& origin) {
    QString statement;
    Answer answer;
    bool inStatement = false;
    // Stores the finished statement, if there is one, and resets both variables so that the next
    // answer starts without old sets or an old error.
    auto file = [&] {
        if (!statement.isEmpty())
            m_answers.insert(statement, answer);
        statement.clear();
        answer = Answer();
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].endsWith('\r') ? lines[n].chopped(1) : lines[n];
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QChar mark = trimmed[0];
        const QString rest = trimmed.mid(1).trimmed();
        if (mark == '>') {
            // Only the first ">" line of a run closes the previous statement. Blank and "#" lines
            // are skipped before inStatement is cleared, so they do not break a run.
            if (!inStatement)
                file();
            statement = statement.isEmpty() ? Unescape(rest) : statement + QLatin1Char(' ') + Unescape(rest);
            inStatement = true;
            continue;
        }
        inStatement = false;
        if (statement.isEmpty()) {
            ADD_FAILURE() << origin.toStdString() << ":" << n + 1 << ": a set or row before any statement";
            continue;
        }
        if (mark == '=') {
            Set set;
            if (rest.startsWith('#')) {
                for (int i = 0; i < rest.mid(1).toInt(); ++i)
                    set.columns << QString();
            } else if (!rest.isEmpty()) {
                for (const QString& cell : Cells(rest))
                    set.columns << Unescape(cell.trimmed());
            }
            answer.sets.push_back(set);
        } else if (mark == '-') {
            if (answer.sets.isEmpty()) {
                ADD_FAILURE() << origin.toStdString() << ":" << n + 1 << ": a row before its \"=\" line";
                continue;
            }
            Set& set = answer.sets.last();
            QVector<QVariant> row;
            // A bare "-" has one empty cell, so its first column holds an empty text, not Null.
            for (const QString& raw : Cells(rest)) {
                // Trimming comes before unescaping, or "\s" would lose its blank. NULL is matched
                // on the raw cell, so "\NULL" gives the text NULL.
                const QString cell = raw.trimmed();
                if (cell == QLatin1String("NULL"))
                    row.push_back(QVariant());
                else if (cell.startsWith(QLatin1String("NULL*")))
                    for (int i = 0; i < cell.mid(5).toInt(); ++i)
                        row.push_back(QVariant());
                else
                    row.push_back(Unescape(cell));
            }
            // A row that is too long fails the test but is stored with its extra cells.
            if (row.size() > set.columns.size())
                ADD_FAILURE() << origin.toStdString() << ":" << n + 1 << ": more cells than columns";
            while (row.size() < set.columns.size())
                row.push_back(QVariant());
            set.rows.push_back(row);
        } else if (mark == '!') {
            // Taken as written, without unescaping; it outranks any sets of the same answer.
            answer.error = rest;
        } else {
            ADD_FAILURE() << origin.toStdString() << ":" << n + 1 << ": unknown line " << line.toStdString();
        }
    }
    // The last statement has no following ">" line to store it.
    file();
}

std::unique_ptr<clsSQLResultset> clsScriptedConn::OpenResultset(const QString& sql, int type) {
    // Recorded before any check, so refused and unscripted statements are listed too.
    Sent << sql;
    if (!m_open)
        Raise(ErrNo::OdbcError, QStringLiteral("08003: Connection not open"));
    const auto it = m_answers.constFind(sql);
    if (it == m_answers.constEnd()) {
        // Marks the test as failed even if the code under test catches the error raised next.
        ADD_FAILURE() << "unscripted statement:\n" << sql.toStdString();
        Raise(ErrNo::OdbcError, QStringLiteral("unscripted statement: ") + sql);
    }
    if (!it->error.isEmpty())
        Raise(ErrNo::OdbcError, it->error);
    QVector<Set> sets = it->sets;
    // A statement without any "=" line gets one set with no columns and no rows, as a bare "="
    // would give.
    if (sets.isEmpty())
        sets.push_back(Set());
    return std::make_unique<ScriptedResultset>(std::move(sets), type);
}
