// The properties display of the SQL Server reader.
#include "clsSQLDB.h"

#include "ProcText.h"
#include "RuntimeText.h"
#include "SQLText.h"
#include "TreeImages.h"
#include "clsKeyedTree.h"
#include "clsListView.h"
#include "clsMousePointer.h"
#include "clsSQLCatalog.h"
#include "clsSQLConn.h"

#include <QPlainTextEdit>

namespace {
constexpr int kNameWidth = 2160;
constexpr int kValueWidth = 2650;

// The text before the first " - ", or all of it.
QString NamePart(const QString& text) {
    // "City - varchar(20)" gives "City"; a text without the separator comes back whole.
    const qsizetype at = text.indexOf(QStringLiteral(" - "));
    return at < 0 ? text : text.left(at);
}

// ShowColumnProps leaves Precision and Scale blank for a type missing here. It lowers the type's
// case before looking it up, so entries must be lower case.
const QStringList kScaledTypes = {"tinyint", "smallint", "decimal", "int",        "real",  "money",
                                  "float",   "numeric",  "smallmoney", "nchar", "nvarchar"};
} // namespace

// The node's kind picks the catalogue statement and the display. The result names the display that
// was filled; plNone means that neither was touched.
qint32 clsSQLDB::InitProps(QTreeWidgetItem* N, clsListView* lvwDisplay, QPlainTextEdit* txtDisplay) {
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);
    if (!Owns(N))
        return plNone; // nodes that are not this reader's
    const clsSQLCatalog catalog = Catalog();
    const QString text = clsKeyedTree::Text(N);
    const QString name = NamePart(text);
    // The object a child belongs to: the parent of a field, index, parameter
    // or result column; the grandparent of an index column.
    const eNodeKind parentKind = KindOf(N->parent());
    // A top-level node has no parent, so its parent text stays empty.
    const QString parentText = N->parent() ? clsKeyedTree::Text(N->parent()) : QString();

    switch (clsKeyedTree::Kind(N)) {
    case nkDatabase: ShowResultSets(catalog.HelpDB(DBName()), lvwDisplay); return plList;
    case nkTable: ShowResultSets(catalog.Help(text), lvwDisplay); return plList;
    case nkStoredProc:
    case nkTrigger:
    case nkView: ShowObjectText(text, txtDisplay); return plText;
    // These captions are looked up by the part before " - ", whereas procedures, triggers and
    // views above use the whole caption.
    case nkRule:
    case nkDefault: ShowObjectText(name, txtDisplay); return plText;
    case nkUserType: ShowColumnProps(catalog.Help(name), lvwDisplay); return plListSmall;
    case nkField:
        // A table's column also gets its constraint rows through ShowFieldProps; a column under
        // another parent gets the short form alone.
        if (parentKind == nkTable)
            ShowFieldProps(parentText, name, lvwDisplay);
        else
            ShowColumnProps(catalog.ShortColumn(parentText, name), lvwDisplay);
        return plListSmall;
    case nkIndex: ShowIndexProps(N, lvwDisplay); return plListSmall;
    case nkIndexField:
        // A key column of a table's index; those of a view show nothing.
        if (KindOf(N->parent()->parent()) != nkTable)
            return plNone;
        ShowFieldProps(clsKeyedTree::Text(N->parent()->parent()), text, lvwDisplay);
        return plListSmall;
    case nkParam: ShowColumnProps(catalog.ShortColumn(parentText, name), lvwDisplay); return plListSmall;
    // The split is at the last dot because the table part may hold dots itself:
    // "pubs..authors.au_id" gives table "pubs..authors" and column "au_id".
    case nkResultField: {
        // A result column: "table.column", the table perhaps "db..table".
        const qsizetype dot = name.lastIndexOf('.');
        // Without a dot there is no table to ask about, so a single row shows the caption and the
        // catalogue is not queried.
        if (dot < 0) {
            NameValueColumns(lvwDisplay);
            lvwDisplay->AddItem("L" + QString::number(lvwDisplay->ItemCount() + 1),
                                QStringLiteral("Non-Definable Field"), IMG_PROPS);
            lvwDisplay->setSubItem(lvwDisplay->ItemCount(), 1, Trim(text));
            return plListSmall;
        }
        ShowFieldProps(name.left(dot), name.mid(dot + 1), lvwDisplay);
        return plListSmall;
    }
    default: return plNone; // categories, foreign keys and their column pairs, "No Parameters …"
    }
}

// The order matters: ShowColumnProps sets up the two columns and writes the first rows, and
// AddNameValueRows merely appends the constraints beneath them.
void clsSQLDB::ShowFieldProps(const QString& table, const QString& column, clsListView* lvw) {
    const clsSQLCatalog catalog = Catalog();
    ShowColumnProps(catalog.LongColumn(table, column), lvw);
    AddNameValueRows(catalog.ColumnConstraints(table, column), lvw);
}

void clsSQLDB::ResetColumns(clsListView* lvw) {
    // Columns count from 1 and go from the last backwards, so the first one survives with its
    // number unchanged.
    while (lvw->ColumnCount() > 1)
        lvw->RemoveColumn(lvw->ColumnCount());
    lvw->setColumnWidth(1, kNameWidth);
}

// Brings the list to a Name and a Value column however many the previous display left. Rows
// already present are not cleared here.
void clsSQLDB::NameValueColumns(clsListView* lvw) {
    ResetColumns(lvw);
    lvw->setColumnText(1, QStringLiteral("Name"));
    lvw->AddColumn(0, QStringLiteral("Value"), kValueWidth);
}

// Stacks the statement's result sets in one list: a row of upper-case column names, the data rows,
// then a blank row. The names go into a row because one heading could not serve sets of different
// shapes.
void clsSQLDB::ShowResultSets(const QString& sql, clsListView* lvw) {
    lvw->setColumnText(1, QStringLiteral(" "));
    auto rs = Open(sql);
    if (!rs)
        return;
    int counter = 0;
    // The counter runs on across the sets to keep the keys distinct: a first set with two data
    // rows takes L0 to L3, blank row included, and the next begins at L4.
    auto nextKey = [&] { return QStringLiteral("L") + QString::number(counter++); };
    do {
        const int n = rs->ColumnCount();
        if (n != 0) {
            // The list widens but does not shrink between sets: after a set of seven columns, one
            // of three leaves the last four cells empty.
            while (lvw->ColumnCount() < n)
                lvw->AddColumn(lvw->ColumnCount(), QStringLiteral(" "));
            const int header = lvw->AddItem(nextKey(), Trim(rs->ColumnName(0)).toUpper(), IMG_PROPS);
            for (int c = 1; c < n; ++c)
                lvw->setSubItem(header, c, Trim(rs->ColumnName(c)).toUpper());
            for (; !rs->Eof(); rs->MoveNext()) {
                const int row = lvw->AddItem(nextKey(), Trim(rs->NullToEmpty(0)));
                for (int c = 1; c < n; ++c)
                    lvw->setSubItem(row, c, Trim(rs->NullToEmpty(c)));
            }
        }
        lvw->AddItem(nextKey(), QStringLiteral(" "));
    } while (rs->MoreResults());
    rs->Close();
}

// Finds the index among those of the parent object and turns its catalogue row on its side, one
// Name/Value line per column.
void clsSQLDB::ShowIndexProps(QTreeWidgetItem* N, clsListView* lvw) {
    // The keys below start again at L0, so earlier rows have to go first.
    lvw->ClearItems();
    NameValueColumns(lvw);
    const QString index = NamePart(clsKeyedTree::Text(N));
    auto rs = Open(Catalog().HelpIndex(clsKeyedTree::Text(N->parent())));
    if (!rs)
        return;
    for (; rs->ColumnCount() > 0 && !rs->Eof(); rs->MoveNext()) {
        // The index of this very name, not one whose name begins the same.
        if (Trim(rs->NullToEmpty(0)) != index)
            continue;
        for (int c = 0; c < rs->ColumnCount(); ++c) {
            const int row = lvw->AddItem("L" + QString::number(c), Trim(rs->ColumnName(c)), IMG_PROPS);
            lvw->setSubItem(row, 1, Trim(rs->NullToEmpty(c)));
        }
        break;
    }
    rs->Close();
}

// Lists a row's columns as Name/Value lines, putting the status bits into words and blanking
// precision and scale where the type has no use for them.
void clsSQLDB::ShowColumnProps(const QString& sql, clsListView* lvw) {
    NameValueColumns(lvw);
    auto rs = Open(sql);
    if (!rs)
        return;
    // Filled when the "data type" column is met, so the statement must return that column ahead of
    // precision and scale; otherwise both come out blank.
    QString type;
    for (; rs->ColumnCount() > 0 && !rs->Eof(); rs->MoveNext()) {
        for (int c = 0; c < rs->ColumnCount(); ++c) {
            const QString name = Trim(rs->ColumnName(c));
            const QString lower = name.toLower();
            QString value = Trim(rs->NullToEmpty(c));
            if (lower == QLatin1String("status")) {
                // The identity bit is tested first and hides the null bit: 136 (0x88) shows
                // IDENTITY, 8 shows NULL and 0 shows NOT NULL.
                const qint64 status = SQLText::Number(value);
                value = (status & 0x80) ? QStringLiteral("IDENTITY")
                                        : (status & 0x8) ? QStringLiteral("NULL") : QStringLiteral("NOT NULL");
            } else if (lower == QLatin1String("data type")) {
                type = value;
            } else if (lower == QLatin1String("precision") || lower == QLatin1String("scale")) {
                if (!kScaledTypes.contains(type.toLower()))
                    value.clear();
            }
            // Keys run on, should a statement ever give a second row.
            const int row = lvw->AddItem("L" + QString::number(lvw->ItemCount()), name, IMG_PROPS);
            lvw->setSubItem(row, 1, value);
        }
    }
    rs->Close();
}

void clsSQLDB::AddNameValueRows(const QString& sql, clsListView* lvw) {
    auto rs = Open(sql);
    if (!rs)
        return;
    // Two columns are needed, the name in 0 and the value in 1.
    for (; rs->ColumnCount() > 1 && !rs->Eof(); rs->MoveNext()) {
        const int row =
            lvw->AddItem("L" + QString::number(lvw->ItemCount() + 1), Trim(rs->NullToEmpty(0)), IMG_PROPS);
        lvw->setSubItem(row, 1, Trim(rs->NullToEmpty(1)));
    }
    rs->Close();
}

// Joins the rows of the object's definition into one text. When Open gives no result set, the
// widget keeps what it showed before.
void clsSQLDB::ShowObjectText(const QString& objectName, QPlainTextEdit* txt) {
    auto rs = Open(Catalog().HelpText(objectName));
    if (!rs)
        return;
    QString text;
    for (; rs->ColumnCount() > 0 && !rs->Eof(); rs->MoveNext())
        text += ProcText::NormalizeLineEnds(rs->NullToEmpty(0), text);
    // The text keeps CR LF as the server's rows make it; the widget wants LF.
    txt->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    rs->Close();
}
