/*
 * Presents a tree widget as a flat list with columns, whose callers count rows and columns from 1
 * and give widths in twips. CheckColumn and Row turn a number outside the range into a Subscript
 * error before the widget is touched. The header keeps each width as given beside the pixels in
 * use, and a row keeps its key and icon number in column 0. m_keys holds the non-empty keys in
 * use, so AddItem and ClearItems must change it along with the rows.
 */
#include "clsListView.h"

#include "Err.h"
#include "TreeImages.h"
#include "Twips.h"
#include "clsKeyedTree.h"

#include <QHeaderView>

namespace {
// Shares its value with KeyRole without a clash: one is used on the header item, the other on
// rows.
constexpr int TwipsRole = Qt::UserRole; // on the header: the width as it was given
constexpr int KeyRole = Qt::UserRole;   // on a row
constexpr int IconRole = Qt::UserRole + 1;
} // namespace

clsListView::clsListView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setColumnCount(1);
    setUniformRowHeights(true);
    // A stretched last column would have a pixel width other than the one set, and ColumnWidth
    // would report that.
    header()->setStretchLastSection(false);
}

void clsListView::CheckColumn(int index) const {
    if (index < 1 || index > columnCount())
        Raise(ErrNo::Subscript);
}

QTreeWidgetItem* clsListView::Row(int row) const {
    if (row < 1 || row > topLevelItemCount())
        Raise(ErrNo::Subscript);
    return topLevelItem(row - 1);
}

QString clsListView::ColumnText(int index) const {
    CheckColumn(index);
    return headerItem()->text(index - 1);
}

void clsListView::setColumnText(int index, const QString& text) {
    CheckColumn(index);
    headerItem()->setText(index - 1, text);
}

int clsListView::ColumnWidth(int index) const {
    CheckColumn(index);
    // Give back the width as set while the pixels still match it, so a stored
    // layout does not drift by rounding.
    const int pixels = columnWidth(index - 1);
    const QVariant given = headerItem()->data(index - 1, TwipsRole);
    // Once the column has been resized to other pixels, the stored twips no longer match and the
    // width is converted from the pixels instead.
    if (given.isValid() && Twips::ToPixels(given.toInt()) == pixels)
        return given.toInt();
    return Twips::FromPixels(pixels);
}

void clsListView::setColumnWidth(int index, int twips) {
    CheckColumn(index);
    headerItem()->setData(index - 1, TwipsRole, twips);
    // The base class's method takes an index from 0 and pixels; unqualified, the call would come
    // back to this one.
    QTreeWidget::setColumnWidth(index - 1, Twips::ToPixels(twips));
}

void clsListView::AddColumn(int index, const QString& text, int widthTwips) {
    const int count = columnCount();
    // 0 appends: with 3 columns it becomes 4, and the loop below has nothing to move.
    if (index == 0)
        index = count + 1;
    if (index < 1 || index > count + 1)
        Raise(ErrNo::Subscript);
    const int at = index - 1;
    setColumnCount(count + 1);
    // Move the header and every row's cells one place right from `at`.
    QTreeWidgetItem* head = headerItem();
    // Runs from the right so that each column is copied before it is overwritten: inserting at 2
    // among 3 columns moves index 2 to 3, then 1 to 2. Only cell texts move; a row's key and icon
    // stay in column 0.
    for (int c = count; c > at; --c) {
        head->setText(c, head->text(c - 1));
        head->setData(c, TwipsRole, head->data(c - 1, TwipsRole));
        QTreeWidget::setColumnWidth(c, columnWidth(c - 1));
        for (int r = 0; r < topLevelItemCount(); ++r)
            topLevelItem(r)->setText(c, topLevelItem(r)->text(c - 1));
    }
    for (int r = 0; r < topLevelItemCount(); ++r)
        topLevelItem(r)->setText(at, QString());
    head->setText(at, text);
    // Drops the twips of the column that stood here, which a negative width would otherwise leave
    // in force.
    head->setData(at, TwipsRole, QVariant());
    if (widthTwips >= 0)
        setColumnWidth(index, widthTwips);
}

void clsListView::RemoveColumn(int index) {
    CheckColumn(index);
    const int count = columnCount();
    QTreeWidgetItem* head = headerItem();
    // Runs from the left, each column taking its right neighbour's content; the last one is then
    // surplus and is cut off.
    for (int c = index - 1; c < count - 1; ++c) {
        head->setText(c, head->text(c + 1));
        head->setData(c, TwipsRole, head->data(c + 1, TwipsRole));
        QTreeWidget::setColumnWidth(c, columnWidth(c + 1));
        for (int r = 0; r < topLevelItemCount(); ++r)
            topLevelItem(r)->setText(c, topLevelItem(r)->text(c + 1));
    }
    setColumnCount(count - 1);
}

void clsListView::ClearItems() {
    clear();
    // Keys left here would make AddItem refuse them for new rows.
    m_keys.clear();
}

int clsListView::AddItem(const QString& key, const QString& text, int smallIcon) {
    if (!key.isEmpty() && m_keys.contains(key))
        Raise(ErrNo::TreeKeyNotUnique, QStringLiteral("Key is not unique in collection: ") + key);
    auto* item = new QTreeWidgetItem(this); // owned by the list
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    item->setData(0, IconRole, smallIcon);
    if (smallIcon > 0)
        item->setIcon(0, TreeImages::Icon(smallIcon));
    // Empty keys are not recorded, so several rows may go without one.
    if (!key.isEmpty())
        m_keys.insert(key);
    // The row was appended, so the count is its number.
    return topLevelItemCount();
}

QString clsListView::ItemKey(int row) const { return Row(row)->data(0, KeyRole).toString(); }
QString clsListView::ItemText(int row) const { return Row(row)->text(0); }
int clsListView::ItemIcon(int row) const { return Row(row)->data(0, IconRole).toInt(); }

void clsListView::setSubItem(int row, int k, const QString& text) {
    QTreeWidgetItem* item = Row(row);
    if (k < 1)
        Raise(ErrNo::Subscript);
    // k is 1 for the second column, so k = 3 needs 4 columns, and a narrower list grows to fit.
    if (k + 1 > columnCount())
        setColumnCount(k + 1);
    item->setText(k, text);
}

QString clsListView::SubItem(int row, int k) const {
    if (k < 1)
        Raise(ErrNo::Subscript);
    // Reading past the last column gives an empty text and, unlike setSubItem, adds no column.
    return Row(row)->text(k);
}
