/*
 * Shows the pages of a HelpBook in a window of its own, with contents and index on the left and
 * the page on the right. Both lists keep a topic's context number in each entry, and a click, an
 * activation or a link in a page leads with that number to ShowPage. ShowPage asks the book for
 * the HTML and keeps m_context in step, where 0 means that no page is shown. The index is rebuilt
 * from the book's keywords whenever the typed word changes.
 */
#include "frmHelp.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Room kept for what the window manager puts around a window: its title and borders.
constexpr int kFrameTop = 32;
// Kept free at the left, the right and also the bottom.
constexpr int kFrameSide = 8;
} // namespace

// The book is taken by value and moved into m_book, so from here on the parameter is empty and the
// body must read the member.
frmHelp::frmHelp(const QString& windowName, QWidget* owner, HelpBook book)
    : QWidget(owner, Qt::Window), m_book(std::move(book)), m_windowName(windowName) {
    setObjectName(QStringLiteral("frmHelp"));
    // The window's name is the help file's own word for it, no title for a reader.
    setWindowTitle(QStringLiteral("Quillmaker Help"));
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself. The window context
    // makes the key work whichever child has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    tabHelp = new QTabWidget;
    lstContents = new QListWidget;
    lstContents->setObjectName(QStringLiteral("lstContents"));
    for (const HelpTopic& topic : m_book.Topics) {
        auto* entry = new QListWidgetItem(topic.Title, lstContents);
        entry->setData(Qt::UserRole, topic.Context);
    }
    tabHelp->addTab(lstContents, QStringLiteral("&Contents"));

    auto* indexPage = new QWidget;
    txtKeyword = new QLineEdit;
    txtKeyword->setObjectName(QStringLiteral("txtKeyword"));
    txtKeyword->setPlaceholderText(QStringLiteral("Type a word to find"));
    lstIndex = new QListWidget;
    lstIndex->setObjectName(QStringLiteral("lstIndex"));
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(txtKeyword);
    indexLayout->addWidget(lstIndex);
    tabHelp->addTab(indexPage, QStringLiteral("&Index"));

    txtPage = new QTextBrowser;
    txtPage->setObjectName(QStringLiteral("txtPage"));
    // Keeps the browser from loading a link itself; it still emits anchorClicked, which is handled
    // below.
    txtPage->setOpenLinks(false);

    auto* splitter = new QSplitter;
    splitter->addWidget(tabHelp);
    splitter->addWidget(txtPage);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 560});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    // The named windows are smaller than the main one, as their names say.
    if (windowName == QLatin1String("newsmall"))
        resize(560, 380);
    else
        resize(760, 520);

    // One handler serves both lists, as their entries carry the number in the same role. A double
    // click can fire it more than once, which merely sets the same page again.
    auto open = [this](QListWidgetItem* entry) {
        if (entry)
            ShowPage(entry->data(Qt::UserRole).toInt());
    };
    connect(lstContents, &QListWidget::itemActivated, this, open);
    connect(lstContents, &QListWidget::itemClicked, this, open);
    connect(lstIndex, &QListWidget::itemActivated, this, open);
    connect(lstIndex, &QListWidget::itemClicked, this, open);
    connect(txtKeyword, &QLineEdit::textChanged, this, &frmHelp::FillIndex);
    // A page leads to another by a link "help:" and its context number.
    connect(txtPage, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // For "help:20040" the path is "20040". A path that is no number becomes 0 and goes to
        // ShowPage like any other; links of other schemes do nothing.
        if (link.scheme() == QLatin1String("help"))
            ShowPage(link.path().toInt());
    });
    // An empty word matches everything, so the index starts out full.
    FillIndex(QString());
}

void frmHelp::FitScreen() {
    const QWidget* owner = parentWidget();
    QScreen* screen = owner ? owner->screen() : this->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry().adjusted(kFrameSide, kFrameTop, -kFrameSide, -kFrameSide);
    // Shrinks only, and comes before the centring, which needs the final size.
    resize(size().boundedTo(room.size()));
    // Over the middle of its owner's window, where that leaves it on the screen.
    QRect r(QPoint(0, 0), size());
    r.moveCenter(owner ? owner->window()->frameGeometry().center() : room.center());
    // QRect::right is left + width - 1, hence the + 1. With room from 8 to 1911 and a window 760
    // wide, the left edge may go up to 1912 - 760 = 1152. The outer max makes the left edge win if
    // the window is still wider than the room.
    r.moveLeft(std::max(room.left(), std::min(r.left(), room.right() + 1 - r.width())));
    r.moveTop(std::max(room.top(), std::min(r.top(), room.bottom() + 1 - r.height())));
    move(r.topLeft());
}

bool frmHelp::ShowPage(qint32 context) {
    // The book's Html function may be unset; calling an empty std::function would throw, so this
    // counts as a page not found.
    const QString html = m_book.Html ? m_book.Html(context) : QString();
    if (html.isEmpty()) {
        m_context = 0;
        txtPage->setHtml(QStringLiteral("<p>There is no help page for the number %1. "
                                        "Choose a page from the contents.</p>").arg(context));
        tabHelp->setCurrentIndex(0);
        return false;
    }
    m_context = context;
    txtPage->setHtml(html);
    // Keeps the contents in step when the page came from the index or a link. Setting the row
    // emits neither itemClicked nor itemActivated, so this does not call ShowPage again. A page
    // that is not in the contents leaves the old row selected.
    for (int i = 0; i < lstContents->count(); ++i)
        if (lstContents->item(i)->data(Qt::UserRole).toInt() == context)
            lstContents->setCurrentRow(i);
    return true;
}

// Opens the first topic only while no page is shown, so a page being read stays. A failed ShowPage
// also leaves the context at 0, so calling this afterwards replaces its notice with the first
// topic.
void frmHelp::ShowContentsTab() {
    tabHelp->setCurrentIndex(0);
    lstContents->setFocus();
    if (m_context == 0 && !m_book.Topics.isEmpty())
        ShowPage(m_book.Topics.first().Context);
}

void frmHelp::ShowIndexTab() {
    tabHelp->setCurrentIndex(1);
    txtKeyword->setFocus();
}

// Lists one entry for each keyword that begins with the typed text, in either case. For the
// keywords "print;printer;paper", typing "Pri" gives two entries, both leading to the same topic.
void frmHelp::FillIndex(const QString& keyword) {
    lstIndex->clear();
    const QString wanted = keyword.trimmed();
    for (const HelpTopic& topic : m_book.Topics) {
        const QStringList words = topic.Keywords.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& word : words) {
            if (!wanted.isEmpty() && !word.startsWith(wanted, Qt::CaseInsensitive))
                continue;
            auto* entry = new QListWidgetItem(QStringLiteral("%1 - %2").arg(word, topic.Title), lstIndex);
            entry->setData(Qt::UserRole, topic.Context);
        }
    }
    // Sorted by the shown text, so the keywords of different topics mix alphabetically instead of
    // standing in book order.
    lstIndex->sortItems();
}
