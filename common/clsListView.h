#pragma once
// The properties list the schema readers fill: rows with a key, a text, a
// small icon of the shared image list and sub-items in further columns.
// Columns and rows are counted from 1, widths are given in twips.

#include <QSet>
#include <QString>
#include <QTreeWidget>

class clsListView : public QTreeWidget {
public:
    explicit clsListView(QWidget* parent = nullptr);

    int ColumnCount() const { return columnCount(); }
    QString ColumnText(int index) const;
    void setColumnText(int index, const QString& text);
    int ColumnWidth(int index) const; // twips
    void setColumnWidth(int index, int twips);
    // Inserts a column at 1-based `index` (0: after the last), moving the
    // column there and those after it one place to the right. A negative width
    // leaves the default.
    void AddColumn(int index, const QString& text, int widthTwips = -1);
    void RemoveColumn(int index);

    int ItemCount() const { return topLevelItemCount(); }
    void ClearItems();
    // Appends a row; raises 35602 when the key is taken. Returns its 1-based index.
    int AddItem(const QString& key, const QString& text, int smallIcon = 0);
    QString ItemKey(int row) const;
    QString ItemText(int row) const;
    int ItemIcon(int row) const;
    // Sub-item k shows in column k + 1; columns are added when needed.
    void setSubItem(int row, int k, const QString& text);
    QString SubItem(int row, int k) const;

private:
    QTreeWidgetItem* Row(int row) const;
    void CheckColumn(int index) const;

    QSet<QString> m_keys;
};
