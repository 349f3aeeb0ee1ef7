#include "AppPaths.h"
#include "BuiltInSmartFields.h"
#include "General.h"
#include "clsHelp.h"
#include "frmHelp.h"

#include <QApplication>
#include <QDir>
#include <QTextDocument>
#include <QTextCursor>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class Help : public ::testing::Test {
protected:
    void TearDown() override { clsHelp::Quit(); }
    QWidget owner;
};

TEST_F(Help, EveryNumberTheProgramAsksForHasAPage) {
    // Menus, name prompts, the welcome screen, the generation dialogs and the
    // translations dialog open these.
    const qint32 asked[] = {7010, 7020, 9010, 9020, 10070, 20000, 20020, 20040, 20050,
                            30000, 30020, 40010, 40020, 40030};
    for (qint32 context : asked) {
        EXPECT_FALSE(clsHelp::PageHtml(context).isEmpty()) << context;
        EXPECT_FALSE(clsHelp::Summary(context).isEmpty()) << context;
    }
    EXPECT_TRUE(clsHelp::PageHtml(12345).isEmpty());
}

// A smart field a page names is one a template can use.
TEST_F(Help, EverySmartFieldAPageNamesIsBuiltIn) {
    const QRegularExpression token(QStringLiteral("%[A-Z_/0-9]+%"));
    int named = 0;
    for (const clsHelp::Topic& topic : clsHelp::Topics())
        for (const QRegularExpressionMatch& m : token.globalMatch(clsHelp::PageHtml(topic.Context))) {
            ++named;
            EXPECT_TRUE(BuiltInSmartFieldNames().contains(m.captured())) << topic.Title.toStdString() << ": "
                                                                          << m.captured().toStdString();
        }
    EXPECT_GT(named, 0);
}

// The pages of the name prompts say what the program takes: the characters
// they list are those the name boxes refuse, and they ask for nothing the
// name checks do not ask for (a name needs no letter: ".." is one).
TEST_F(Help, TheNamePagesListTheCharactersTheNameBoxesRefuse) {
    QString refused;
    for (char16_t c = u'!'; c <= u'~'; ++c)
        if (General::StripInvalidCharacters(QString(QChar(c))).isEmpty())
            refused += QChar(c);
    std::sort(refused.begin(), refused.end());
    ASSERT_TRUE(General::CheckName(QStringLiteral("..")));
    const QRegularExpression listed(QStringLiteral("the characters (.*) and the double quote"));
    for (const qint32 context : {7010, 7020, 9010, 9020}) {
        SCOPED_TRACE(context);
        QTextDocument page;
        page.setHtml(clsHelp::PageHtml(context));
        const QString text = page.toPlainText();
        const QRegularExpressionMatch m = listed.match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        QString named = m.captured(1).remove(u' ') + u'"';
        std::sort(named.begin(), named.end());
        EXPECT_EQ(named.toStdString(), refused.toStdString());
        EXPECT_FALSE(text.contains(QStringLiteral("a letter"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("may not be blank or a number"))) << text.toStdString();
    }
}

TEST_F(Help, AContextOpensItsPageInTheNamedWindow) {
    frmHelp* proc = clsHelp::ShowContext(&owner, 20050, QStringLiteral("proc"));
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->Context(), 20050);
    EXPECT_TRUE(proc->txtPage->toPlainText().contains(QStringLiteral("Generating Code")));
    EXPECT_EQ(proc->lstContents->currentItem()->text(), QStringLiteral("Generating Code"));

    // The same name reuses its window; another name gets a window of its own.
    EXPECT_EQ(clsHelp::ShowContext(&owner, 20020, QStringLiteral("proc")), proc);
    EXPECT_EQ(proc->Context(), 20020);
    frmHelp* small = clsHelp::ShowContext(&owner, 30000, QStringLiteral("newsmall"));
    EXPECT_NE(small, proc);
    EXPECT_EQ(proc->Context(), 20020);
}

TEST_F(Help, AnUnknownNumberSaysSoOnTheContents) {
    frmHelp* help = clsHelp::ShowContext(&owner, 99999);
    EXPECT_EQ(help->Context(), 0);
    EXPECT_EQ(help->tabHelp->currentIndex(), 0);
    EXPECT_TRUE(help->txtPage->toPlainText().contains(QStringLiteral("no help page for the number 99999")));
}

TEST_F(Help, ContentsAndIndex) {
    frmHelp* help = clsHelp::ShowContents(&owner);
    EXPECT_EQ(help->tabHelp->currentIndex(), 0);
    EXPECT_EQ(help->lstContents->count(), clsHelp::Topics().size());
    EXPECT_NE(help->Context(), 0);

    EXPECT_EQ(clsHelp::ShowIndex(&owner), help);
    EXPECT_EQ(help->tabHelp->currentIndex(), 1);
    QTest::keyClicks(help->txtKeyword, QStringLiteral("wiz"));
    ASSERT_EQ(help->lstIndex->count(), 1);
    QListWidget* index = help->lstIndex;
    QTest::mouseClick(index->viewport(), Qt::LeftButton, {}, index->visualItemRect(index->item(0)).center());
    EXPECT_EQ(help->Context(), 40020);
}

// Every help window reads "Quillmaker Help", whatever window name opened it;
// Escape closes it; it lies on its owner's screen, even when the owner stands
// at the screen's bottom right corner.
TEST_F(Help, TheWindowHasItsTitleClosesOnEscapeAndStaysOnTheScreen) {
    const QRect screen = owner.screen()->availableGeometry();
    owner.setGeometry(screen.right() - 100, screen.bottom() - 100, 200, 200);
    for (const char* name : {"", "newbig", "newsmall", "proc"}) {
        SCOPED_TRACE(name);
        QPointer<frmHelp> help = clsHelp::ShowContext(&owner, 30020, QString::fromLatin1(name));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->windowTitle(), QStringLiteral("Quillmaker Help"));
        EXPECT_TRUE(screen.contains(help->frameGeometry()))
            << help->frameGeometry().x() << "," << help->frameGeometry().y() << " " << help->frameGeometry().width()
            << "x" << help->frameGeometry().height();
        QApplication::setActiveWindow(help);
        QTest::keyClick(help->lstContents, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(help.isNull() || !help->isVisible());
    }
}

// The smart-field reference the program was built with is a page of the help,
// and the page on templates leads to it: no page sends the reader to a file
// of the program's sources, which an installed program does not have.
TEST_F(Help, TheSmartFieldReferenceIsAPageOfTheHelp) {
    QFile doc(QStringLiteral(QM_SMART_FIELDS_DOC));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString markdown = QString::fromUtf8(doc.readAll());
    const QRegularExpression heading(QStringLiteral("^# (.+)$"), QRegularExpression::MultilineOption);
    const QString title = heading.match(markdown).captured(1).trimmed();
    ASSERT_FALSE(title.isEmpty());
    QStringList listed;
    const QRegularExpression row(QStringLiteral("^\\| `(%[^`]+%)` \\|"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& m : row.globalMatch(markdown))
        listed << m.captured(1);
    ASSERT_FALSE(listed.isEmpty());

    for (const clsHelp::Topic& topic : clsHelp::Topics()) {
        if (topic.Title == QStringLiteral("Smart Field Reference"))
            continue;   // the reference's own words
        const QString html = clsHelp::PageHtml(topic.Context);
        EXPECT_FALSE(html.contains(QStringLiteral("smart-fields.md"))) << topic.Title.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("program's sources"))) << topic.Title.toStdString();
    }

    frmHelp* help = clsHelp::ShowContext(&owner, 20040);
    QTextBrowser* page = help->txtPage;
    const QTextCursor link = page->document()->find(QStringLiteral("Smart Field Reference"));
    ASSERT_FALSE(link.isNull()) << page->toPlainText().toStdString();
    QTextCursor at(page->document());
    at.setPosition((link.selectionStart() + link.selectionEnd()) / 2);
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->cursorRect(at).center());
    EXPECT_NE(help->Context(), 20040);
    const QString shown = page->toPlainText();
    EXPECT_TRUE(shown.contains(title)) << shown.left(200).toStdString();
    for (const QString& name : listed)
        EXPECT_TRUE(shown.contains(name)) << name.toStdString();
    // The tables are drawn as tables, not as the marks that write them.
    EXPECT_FALSE(shown.contains(QStringLiteral("| --- |")));
    EXPECT_EQ(help->lstContents->currentItem()->text(), QStringLiteral("Smart Field Reference"));
}

// The reference is written for the program's user: it names the user's own
// copy of the examples where it is for this user (the data folder's), and no
// file of the program's sources, the examples it is built with among them.
TEST_F(Help, TheReferenceNamesTheUsersCopyOfTheExamples) {
    QTextDocument page;
    page.setHtml(clsHelp::PageHtml(20045));
    const QString shown = page.toPlainText();
    const QString copy = QDir::toNativeSeparators(AppPaths::DataFolder() + "/examples");
    EXPECT_TRUE(shown.contains(copy)) << shown.toStdString();
    for (const char* elsewhere : {"sf.qms.sql", "Ostrevin/", "tests", "../examples", "~/.local/share",
                                  "QUILLMAKER_DATA_DIR", QM_EXAMPLES})
        EXPECT_FALSE(shown.contains(QLatin1String(elsewhere))) << elsewhere;
}

TEST_F(Help, ControlsCarryTheirContextAsWhatsThis) {
    QWidget box;
    clsHelp::SetHelpContext(&box, 7010);
    EXPECT_EQ(clsHelp::HelpContext(&box), 7010);
    EXPECT_TRUE(box.whatsThis().contains(QStringLiteral("Data Object Name")));
}

} // namespace
