/*
 * Builds a fixed-size dialog whose list and read-only text box share one area, then rearranges
 * them by layout code. The constructor leaves the list alone in view with the text box hidden.
 * Arrange applies the small size first where the code asks for it, because its later steps measure
 * the list as it then stands. The list needs its columns before Arrange runs, or the second one is
 * not stretched.
 */
#include "dlgProps.h"

#include "FixedDialog.h"
#include "clsApp.h"
#include "clsDB.h"
#include "clsListView.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The design geometry, in pixels (twips / 15).
constexpr QRect kList(12, 12, 609, 400);
// Lies inside kList (320 to 411 against 12 to 412), so Arrange must shorten or hide the list when
// the text shows.
constexpr QRect kText(12, 320, 609, 91);
constexpr QRect kClose(548, 422, 74, 23);
constexpr QSize kDialog(634, 455);
} // namespace

dlgProps::dlgProps(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgProps"));
    setWindowTitle(QStringLiteral("Properties"));
    FixedDialog::Make(this);
    setFixedSize(kDialog);
    lvwDB = new clsListView(this);
    lvwDB->setObjectName(QStringLiteral("lvwDB"));
    lvwDB->setGeometry(kList);
    txtDB = new QPlainTextEdit(this);
    txtDB->setObjectName(QStringLiteral("txtDB"));
    txtDB->setGeometry(kText);
    txtDB->setReadOnly(true);
    txtDB->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtDB->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    txtDB->setFont(font);
    // One tab stop of TwipsPerPixelX dialog units (a quarter of the average character width each).
    const qint32 units = App().TwipsPerPixelX;
    txtDB->setTabStopDistance(units * QFontMetricsF(font).averageCharWidth() / 4.0);
    txtDB->hide();
    cmdAct = new QPushButton(QStringLiteral("Close"), this);
    cmdAct->setObjectName(QStringLiteral("cmdAct"));
    cmdAct->setGeometry(kClose);
    cmdAct->setDefault(true);
    connect(cmdAct, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgProps::SetSmall() {
    setFixedSize(404, 430);
    // Read after setFixedSize, so w is 404 and h is 430. From the constructor's geometry the list
    // becomes 380 x 371, the text box starts at 290 and Close moves to (318, 395).
    const int w = width(), h = height();
    const QRect list = lvwDB->geometry();
    lvwDB->setGeometry(list.left(), list.top(), w - 2 * list.left(), h - 3 * list.top() - cmdAct->height());
    const QRect text = txtDB->geometry();
    txtDB->setGeometry(text.left(), h - text.height() - 2 - 2 * list.left() - cmdAct->height(),
                       w - 2 * text.left(), text.height());
    cmdAct->move(w - list.left() - cmdAct->width(), h - list.left() - cmdAct->height());
    lvwDB->setSortingEnabled(true);
    lvwDB->sortByColumn(0, Qt::AscendingOrder);
}

void dlgProps::Arrange(qint32 layout) {
    if (layout >= plListSmall && layout <= plListTextSmall)
        SetSmall();
    if (layout == plListSmall || layout == plListTextSmall) {
        // Column 2 takes the rest of the list, with room for a vertical scroll bar.
        const qint32 tppX = App().TwipsPerPixelX;
        const qint32 allowance = App().ScrollBarAllowance;
        // Worked out in twips: 380 pixels at 15 twips each give 5700, less column 1 and the
        // allowance.
        if (lvwDB->ColumnCount() >= 2)
            lvwDB->setColumnWidth(2, lvwDB->width() * tppX - lvwDB->ColumnWidth(1) - allowance);
    }
    if (layout == plText || layout == plTextSmall) {
        txtDB->show();
        txtDB->setGeometry(lvwDB->geometry());
        lvwDB->hide();
    } else if (layout == plListText || layout == plListTextSmall) {
        txtDB->show();
        // The list gives up the text box's height and 6 pixels more: at full size 400 - 91 - 6 =
        // 303, so it ends at 315, above the text at 320.
        const QRect list = lvwDB->geometry();
        lvwDB->setGeometry(list.left(), list.top(), list.width(), list.height() - txtDB->height() - 6);
    }
}
