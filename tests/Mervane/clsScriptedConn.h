#pragma once
// A connection that answers from fixture files instead of a server, and fails
// the test on any statement it has no answer for. Fixture lines:
//
//   # a comment
//   > SELECT name FROM …        the statement (several "> " lines join with a blank)
//   = name | uid                a result set with these columns ("=#33": 33 unnamed ones)
//   - authors | 1               a row of the set above
//   =                           a result set without columns
//   ! 42000: Invalid object     the statement is refused (error 40002)
//
// Cells are trimmed; NULL is Null, NULL*13 thirteen of them; a short row is
// padded with Nulls. Escapes: \| \\ \n \r \t \0 and \s (a blank that stays).
// A statement loaded again replaces its earlier answer.

#include "QtPrint.h"
#include "clsSQLConn.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

class clsScriptedConn : public clsSQLConn {
public:
    struct Set {
        QStringList columns;
        QVector<QVector<QVariant>> rows;
    };
    struct Answer {
        QVector<Set> sets;
        QString error; // refused when not empty
    };

    explicit clsScriptedConn(QString name = QStringLiteral("qmdsn"));

    // Loads a file of fixtures/ by name; a missing or malformed file fails the test.
    void Load(const QString& fixtureName);
    void LoadText(const QString& text, const QString& origin = QStringLiteral("text"));

    bool IsOpen() const override { return m_open; }
    void Close() override { m_open = false; }
    QString Connect() const override { return QStringLiteral("DSN=") + m_name; }
    QString Name() const override { return m_name; }
    std::unique_ptr<clsSQLResultset> OpenResultset(const QString& sql, int type = rdOpenForwardOnly) override;

    QStringList Sent; // every statement, in order

private:
    QString m_name;
    bool m_open = true;
    QHash<QString, Answer> m_answers;
};
