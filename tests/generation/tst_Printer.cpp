// The shared printer and its dialogs.
#include "PrintFixture.h"
#include "clsKeyedTree.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "clsSafeFile.h"
#include "dlgSelPrint.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs `act` on the modal print dialog that `open` shows; `act` closes it.
void WhileUp(const std::function<void()>& open, const std::function<void(QPrintDialog&)>& act) {
    int tries = 0;
    std::function<void()> look_at = [&] {
        auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            // Not up yet: look again; never leave a dialog waiting for a user.
            if (++tries < 200)
                QTimer::singleShot(10, look_at);
            else if (auto* any = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                any->reject();
            return;
        }
        act(*dlg);
        if (dlg->isVisible())
            dlg->reject();
    };
    QTimer::singleShot(0, look_at);
    open();
}

// The texts a modal print dialog offers in its printer choice, read while it is up; then Cancel.
struct DialogLook {
    QString title;
    QStringList printers;
};
DialogLook LookAndCancel(const std::function<void()>& open) {
    DialogLook look;
    WhileUp(open, [&](QPrintDialog& dlg) {
        look.title = dlg.windowTitle();
        for (auto* box : dlg.findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i)
                look.printers << box->itemText(i);
        dlg.reject();
    });
    return look;
}

// The choices the dialog offers once its options are opened: visible and enabled.
QStringList Offered(QPrintDialog& dlg) {
    for (auto* b : dlg.findChildren<QPushButton*>())
        if (b->text().contains(QStringLiteral("Options")))
            b->click();
    QStringList out;
    for (auto* b : dlg.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&dlg) && b->isEnabled())
            out << b->text();
    for (auto* w : dlg.findChildren<QAbstractSpinBox*>())
        if (w->isVisibleTo(&dlg) && w->isEnabled())
            out << w->objectName();
    return out;
}

} // namespace

TEST(Printer, TheSystemDialogsOfferPrintingToAPdfFile) {
    clsPrinter printer;
    printer.Printer().setCopyCount(3);
    bool selection = true;
    bool shown = false;
    const DialogLook print =
        LookAndCancel([&] { shown = printer.ShowPrinter(QStringLiteral("Print Lib - T"), true, selection); });
    EXPECT_FALSE(shown);
    EXPECT_FALSE(selection);
    EXPECT_EQ(print.title, QStringLiteral("Print Lib - T"));
    EXPECT_TRUE(print.printers.contains(QStringLiteral("Print to File (PDF)")))
        << print.printers.join(u',').toStdString();
    EXPECT_EQ(printer.Printer().copyCount(), 3); // Cancel keeps what was chosen before

    const DialogLook setup = LookAndCancel([&] { EXPECT_FALSE(printer.PrintSetup()); });
    EXPECT_EQ(setup.title, QStringLiteral("Print Setup"));
    EXPECT_TRUE(setup.printers.contains(QStringLiteral("Print to File (PDF)")));
}

TEST(Printer, DialogOpensWithOneCopyAndTheChoiceStays) {
    clsScriptedPrinter printer;
    printer.Printer().setCopyCount(4);
    printer.answers.push_back({true, 2, true});
    bool selection = false;
    EXPECT_TRUE(printer.ShowPrinter(QStringLiteral("t"), false, selection));
    EXPECT_FALSE(selection); // not offered, not taken
    EXPECT_EQ(printer.shown[0].copies, 1);
    EXPECT_EQ(printer.Printer().copyCount(), 2);

    printer.answers.push_back({true, 1, true});
    EXPECT_TRUE(printer.ShowPrinter(QStringLiteral("t"), true, selection));
    EXPECT_TRUE(selection);
    EXPECT_EQ(printer.Printer().printRange(), QPrinter::AllPages);
}

TEST(Printer, NoPageRangeIsOfferedForPrintoutsThatPrintWhole) {
    for (bool canSelect : {true, false}) {
        SCOPED_TRACE(canSelect);
        clsPrinter printer;
        QStringList offered;
        bool selection = false;
        WhileUp([&] { printer.ShowPrinter(QStringLiteral("Print Lib - T"), canSelect, selection); },
                [&](QPrintDialog& dlg) { offered = Offered(dlg); });
        EXPECT_EQ(offered.contains(QStringLiteral("Selection")), canSelect)
            << offered.join(u',').toStdString();
        EXPECT_TRUE(offered.contains(QStringLiteral("copies")));
        for (const QString& page :
             {QStringLiteral("Pages from"), QStringLiteral("Pages"), QStringLiteral("from"),
              QStringLiteral("to"), QStringLiteral("Current Page")})
            EXPECT_FALSE(offered.contains(page)) << page.toStdString();
    }
}

// A machine without a printer, as the program starts: nothing chosen yet.
class NoPrinter : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QPrinterInfo::availablePrinters().isEmpty())
            GTEST_SKIP() << "a printer is installed here";
        home = qgetenv("HOME");
        qputenv("HOME", dir.path().toLocal8Bit());
        auto vexas = std::make_shared<colVexaLibs>();
        auto fld = vexas->Add(QStringLiteral("Sales"))
                       ->Vexas()
                       ->Add(QStringLiteral("Orders"))
                       ->VexaFlds()
                       ->Add(QStringLiteral("OrderID"));
        fld->setTableName(QStringLiteral("Orders"));
        services.Printer = &printer;
        services.VexaLibs = vexas;
        services.ShowModal = [](dlgSelPrint& dlg) {
            dlg.tvwSelect->Find(QStringLiteral("Sales|Orders"))->setCheckState(0, Qt::Checked);
            dlg.cmdAct[0]->click();
        };
    }
    void TearDown() override {
        if (!home.isNull())
            qputenv("HOME", home);
    }
    clsApp app;
    QByteArray home;
    QTemporaryDir dir;
    clsPrinter printer;
    ScriptedMsgBox msgs;
    Print::Services services;
};

TEST_F(NoPrinter, TheFirstPrintFromTheExplorerOffersAPdfFileAndPrintsToIt) {
    QStringList printers;
    WhileUp([&] { Print::PrintVexas(services, nullptr); },
            [&](QPrintDialog& dlg) {
                for (auto* box : dlg.findChildren<QComboBox*>())
                    for (int i = 0; i < box->count(); ++i)
                        printers << box->itemText(i);
                dlg.accept(); // the file proposed
            });
    EXPECT_TRUE(printers.contains(QStringLiteral("Print to File (PDF)")));
    EXPECT_TRUE(msgs.shown.isEmpty()) << (msgs.shown.isEmpty() ? "" : msgs.shown[0].prompt.toStdString());
    const QString pdf = dir.filePath(QStringLiteral("Data Objects.pdf"));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(printer.Printer().outputFileName(), pdf);

    // The next print goes to the same file without asking.
    QFile::remove(pdf);
    Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), false);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(NoPrinter, ThePrintDialogProposesAPdfFileAndCancelLeavesNoneChosen) {
    // Cancel: nothing printed, nothing said, still nothing chosen.
    WhileUp([&] { Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), true); },
            [](QPrintDialog& dlg) { dlg.reject(); });
    EXPECT_FALSE(printer.HasDestination());
    WhileUp([&] { Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), false); },
            [](QPrintDialog& dlg) { dlg.reject(); });
    EXPECT_FALSE(printer.HasDestination());
    EXPECT_TRUE(msgs.shown.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    WhileUp([&] { Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), true); },
            [](QPrintDialog& dlg) { dlg.accept(); });
    EXPECT_TRUE(msgs.shown.isEmpty()) << (msgs.shown.isEmpty() ? "" : msgs.shown[0].prompt.toStdString());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Sales - Orders.pdf"))));
}

namespace {

// Printouts of two pages each, printed again with the copies and the order
// the print dialog gives.
class CopiesAndOrder : public PrintFixture {
protected:
    CopiesAndOrder() {
        services.VexaLibs = std::make_shared<colVexaLibs>();
        auto vexa = services.VexaLibs->Add(QStringLiteral("Sales"))->Vexas()->Add(QStringLiteral("Orders"));
        for (int i = 1; i <= 4; ++i) // three fields to a page
            vexa->VexaFlds()->Add(QStringLiteral("Fld%1").arg(i));
        services.TmplLibs = std::make_shared<colTmplLibs>();
        QStringList text;
        for (int i = 1; i <= 60; ++i)
            text << QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0'));
        services.TmplLibs->Add(QStringLiteral("Web"))
            ->Tmpls()
            ->Add(QStringLiteral("Long"))
            ->setText(text.join(QStringLiteral("\r\n")));
    }
    // Which page of the plain printout each printed page is, by its last line.
    QList<int> Order(const std::function<void()>& print, const QStringList& plain) {
        QFile::remove(PdfPath());
        print();
        QList<int> order;
        for (const QString& page : Pages(Read::Layout))
            order << static_cast<int>(plain.indexOf(PrintedLines(page).last()));
        return order;
    }
};

} // namespace

TEST_F(CopiesAndOrder, ReverseAndCollateChosenInThePrintDialogAreHonoured) {
    const QList<std::function<void()>> printouts = {
        [this] { Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), true); },
        [this] { Print::PrintTmpl(services, QStringLiteral("Web"), QStringLiteral("Long"), true); },
    };
    struct Case {
        bool collate, reverse;
        QList<int> order;
    };
    const QList<Case> cases = {
        {true, false, {0, 1, 0, 1}},
        {true, true, {1, 0, 1, 0}},
        {false, false, {0, 0, 1, 1}},
        {false, true, {1, 1, 0, 0}},
    };
    PrintTo(PdfPath(), QPageSize::A5);
    for (int i = 0; i < printouts.size(); ++i) {
        SCOPED_TRACE(i);
        QFile::remove(PdfPath());
        printer.answers.push_back({});
        printouts[i]();
        QStringList plain;
        for (const QString& page : Pages(Read::Layout))
            plain << PrintedLines(page).last();
        ASSERT_EQ(plain.size(), 2) << plain.join(u'|').toStdString();
        ASSERT_NE(plain[0], plain[1]);
        for (const Case& c : cases) {
            SCOPED_TRACE(
                QStringLiteral("collate %1, reverse %2").arg(c.collate).arg(c.reverse).toStdString());
            printer.answers.push_back({true, 2, false, c.collate, c.reverse});
            EXPECT_EQ(Order(printouts[i], plain), c.order);
            // Later prints without a dialog keep the choice, as they keep the copies.
            if (i == 0) {
                EXPECT_EQ(Order(
                              [this] {
                                  Print::PrintVexa(services, QStringLiteral("Sales"),
                                                   QStringLiteral("Orders"), false);
                              },
                              plain),
                          c.order);
            }
        }
    }
}

TEST_F(NoPrinter, ReverseAndCollateTickedInTheSystemDialogAreHonoured) {
    auto vexa = services.VexaLibs->Item(QStringLiteral("Sales"))->Vexas()->Item(QStringLiteral("Orders"));
    for (int i = 2; i <= 4; ++i)
        vexa->VexaFlds()->Add(QStringLiteral("Fld%1").arg(i));
    QStringList offered;
    WhileUp([&] { Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), true); },
            [&](QPrintDialog& dlg) {
                offered = Offered(dlg);
                for (auto* box : dlg.findChildren<QCheckBox*>()) {
                    if (box->text().remove(u'&') == QLatin1String("Reverse"))
                        box->setChecked(true);
                    if (box->text().remove(u'&') == QLatin1String("Collate"))
                        box->setChecked(false);
                }
                for (auto* copies : dlg.findChildren<QSpinBox*>(QStringLiteral("copies")))
                    copies->setValue(2);
                for (auto* buttons : dlg.findChildren<QDialogButtonBox*>())
                    if (auto* ok = buttons->button(QDialogButtonBox::Ok))
                        ok->click();
            });
    EXPECT_TRUE(offered.contains(QStringLiteral("Reverse"))) << offered.join(u',').toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Collate"))) << offered.join(u',').toStdString();
    QStringList footers;
    for (const QString& page :
         PdfPages(dir.filePath(QStringLiteral("Sales - Orders.pdf")), PrintFixture::Read::Layout))
        footers << PrintedLines(page).last();
    EXPECT_EQ(footers, (QStringList{"Page - 2", "Page - 2", "Page - 1", "Page - 1"}));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

namespace {

// Plays the user at the modal windows that come up while `run` runs: each
// print dialog gets the next of `atPrint` (none left: it is cancelled and
// counted as unasked for); a message box of Qt's own is answered Yes, its
// text kept.
struct Modals {
    std::deque<std::function<void(QPrintDialog&)>> atPrint;
    int printDialogs = 0;
    int unasked = 0;
    QStringList qtBoxes;

    void Run(const std::function<void()>& run) {
        // Two timers: one does not fire again while its own slot waits in a dialog.
        QTimer boxes;
        boxes.setInterval(10);
        boxes.callOnTimeout([&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                qtBoxes << box->text();
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->reject();
            }
        });
        QTimer dialogs;
        dialogs.setInterval(10);
        dialogs.callOnTimeout([&] {
            auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            // Marked once seen: a dialog made later may stand where a gone one stood.
            if (!dlg || dlg->property("seen").toBool())
                return;
            dlg->setProperty("seen", true);
            ++printDialogs;
            if (atPrint.empty()) {
                ++unasked;
                dlg->reject();
                return;
            }
            const auto act = atPrint.front();
            atPrint.pop_front();
            act(*dlg);
            if (dlg->isVisible())
                dlg->reject();
        });
        boxes.start();
        dialogs.start();
        run();
    }
};

// "Print to File (PDF)" with the file given, then OK, as a user does.
void ChooseFile(QPrintDialog& dlg, const QString& path) {
    auto* printers = dlg.findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_TRUE(printers);
    printers->setCurrentIndex(printers->count() - 1);
    auto* file = dlg.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->isEnabled());
    file->setText(path);
    for (auto* box : dlg.findChildren<QDialogButtonBox*>())
        if (box->window() == &dlg)
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
                ok->click();
}

// The program's printer with its real dialogs, printing templates to PDF
// files in a folder of the test's own.
class PdfFileChoice : public ::testing::Test {
protected:
    PdfFileChoice() {
        printer.Printer().setOutputFormat(QPrinter::PdfFormat);
        printer.Printer().setOutputFileName(dir.filePath(QStringLiteral("first.pdf")));
        services.Printer = &printer;
        services.TmplLibs = std::make_shared<colTmplLibs>();
        services.TmplLibs->Add(QStringLiteral("Web"))
            ->Tmpls()
            ->Add(QStringLiteral("Select"))
            ->setText(QStringLiteral("SELECT * FROM %TABLE_NAME%"));
    }
    void PrintWithDialog() {
        modals.Run([this] { Print::PrintTmpl(services, QStringLiteral("Web"), QStringLiteral("Select"), true); });
    }
    static bool PrintedHere(const QString& path) {
        const QStringList pages = PdfPages(path, PrintFixture::Read::Raw);
        return pages.size() == 1 && pages[0].contains(QStringLiteral("Template: Select"));
    }
    QStringList Files(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // A file of the test's folder that a print would write over.
    QString TakenFile(const QString& name) const {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        return path;
    }

    clsApp app;
    QTemporaryDir dir;
    clsPrinter printer;
    ScriptedMsgBox msgs;
    Print::Services services;
    Modals modals;
};

} // namespace

// Choosing a file makes and removes no file to learn whether it may be
// written: a link that names no file yet stays, and the file it names is
// written whole, as saves write through links.
TEST_F(PdfFileChoice, ALinkToNoFileStaysAndTheFileItNamesIsWrittenWhole) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("other")));
    const QString link = dir.filePath(QStringLiteral("out/t.pdf"));
    const QString named = dir.filePath(QStringLiteral("other/created.pdf"));
    ASSERT_TRUE(QFile::link(named, link));
    modals.atPrint = {[&](QPrintDialog& dlg) { ChooseFile(dlg, link); }};
    PrintWithDialog();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), named);
    EXPECT_TRUE(PrintedHere(named));
    EXPECT_EQ(Files(dir.filePath(QStringLiteral("other"))), QStringList{"created.pdf"});
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.Prompts().join(u'|').toStdString();
    EXPECT_TRUE(modals.qtBoxes.isEmpty()) << modals.qtBoxes.join(u'|').toStdString();
}

// A FIFO (or a device) or a folder is no file to print to: the dialog says so by
// name and stays open; nothing is made, removed or replaced.
TEST_F(PdfFileChoice, WhatIsNoRegularFileIsRefusedByNameAndTheDialogStays) {
    const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A reader waits at the FIFO, as one does for a printout sent there.
    std::atomic<bool> done{false};
    std::thread reader([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char buffer[4096];
        while (fd >= 0 && !done)
            if (::read(fd, buffer, sizeof buffer) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (fd >= 0)
            ::close(fd);
    });
    const auto join = qScopeGuard([&] {
        done = true;
        reader.join();
    });
    const QString folder = dir.filePath(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path, said;
    } cases[] = {
        {fifo, QStringLiteral("The file %1 is not a regular file.\nPlease choose a different file name.").arg(fifo)},
        {folder, clsSafeFile::CannotWrite(folder, QString::fromLocal8Bit(std::strerror(EISDIR))) +
                     QStringLiteral("\nPlease choose a different file name.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        msgs.shown.clear();
        bool stayed = false;
        modals.atPrint = {[&](QPrintDialog& dlg) {
            ChooseFile(dlg, c.path);
            stayed = dlg.isVisible();
        }};
        PrintWithDialog();
        EXPECT_TRUE(stayed);
        ASSERT_EQ(msgs.shown.size(), 1) << modals.qtBoxes.join(u'|').toStdString();
        EXPECT_EQ(msgs.shown[0].prompt, c.said);
        EXPECT_EQ(msgs.shown[0].buttons, vbExclamation);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Files(dir.path()), QStringList{"pipe.pdf"});
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// Print Setup asked whether to write over a file that exists, and the user
// said Yes: the batch prints there, without a second Setup proposing another name.
TEST_F(PdfFileChoice, AnOverwriteAgreedToInPrintSetupCountsForTheBatch) {
    const QString taken = TakenFile(QStringLiteral("taken.pdf"));
    modals.atPrint = {[&](QPrintDialog& dlg) { ChooseFile(dlg, taken); }};
    services.ShowModal = [](dlgSelPrint& dlg) {
        dlg.tvwSelect->Find(QStringLiteral("Web|Select"))->setCheckState(0, Qt::Checked);
        dlg.cmdAct[2]->click();   // Setup
        dlg.cmdAct[0]->click();
    };
    modals.Run([this] { Print::PrintTmpls(services, nullptr); });
    EXPECT_EQ(modals.printDialogs, 1);
    EXPECT_EQ(modals.unasked, 0);
    EXPECT_EQ(msgs.Prompts(), QStringList{taken + QStringLiteral(" already exists.\nDo you want to overwrite it?")});
    EXPECT_TRUE(PrintedHere(taken));
    EXPECT_EQ(Files(dir.path()), QStringList{"taken.pdf"});

    // Once the printout has replaced it, the next batch asks again.
    services.ShowModal = [](dlgSelPrint& dlg) {
        dlg.tvwSelect->Find(QStringLiteral("Web|Select"))->setCheckState(0, Qt::Checked);
        dlg.cmdAct[0]->click();
    };
    modals.Run([this] { Print::PrintTmpls(services, nullptr); });
    EXPECT_EQ(modals.unasked, 1);
}

namespace {

// Opens Properties in a print dialog: `act` works on Qt's page settings
// there, then OK (or Cancel) closes them.
void InProperties(QPrintDialog& dlg, const std::function<void(QDialog&)>& act, bool ok) {
    auto* button = dlg.findChild<QPushButton*>(QStringLiteral("properties"));
    ASSERT_TRUE(button);
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto* properties = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!properties || properties == &dlg)
            return;
        acted = true;
        act(*properties);
        if (ok)
            properties->accept();
        else
            properties->reject();
    });
    button->click();
    EXPECT_TRUE(acted);
}

// Page settings as a user makes them in Properties, in millimetres.
struct PageChoice {
    QString size;             // the list's entry, "Custom" for a size of the user's own
    QSizeF custom;            // its width and height
    bool landscape = false;
    double leftMargin = -1;   // none: as it is
};

void ChoosePage(QDialog& properties, const PageChoice& choice) {
    auto* units = properties.findChild<QComboBox*>(QStringLiteral("unitCombo"));
    auto* sizes = properties.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    ASSERT_TRUE(units && sizes);
    units->setCurrentIndex(units->findText(QStringLiteral("Millimeters (mm)")));
    emit units->activated(units->currentIndex());
    sizes->setCurrentIndex(sizes->findText(choice.size));
    ASSERT_EQ(sizes->currentText(), choice.size);
    if (!choice.custom.isEmpty()) {
        properties.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"))->setValue(choice.custom.width());
        properties.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"))->setValue(choice.custom.height());
    }
    if (choice.landscape)
        properties.findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
    if (choice.leftMargin >= 0)
        properties.findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"))->setValue(choice.leftMargin);
}

// What Qt's page settings show: the list's entry, the page's width and
// height, the orientation, the left margin (in the units shown).
QString ShownPage(QDialog& properties) {
    const auto value = [&](const char* name) {
        return properties.findChild<QDoubleSpinBox*>(QLatin1String(name))->value();
    };
    return QStringLiteral("%1, %2 x %3, %4, left %5")
        .arg(properties.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))->currentText())
        .arg(value("pageWidth"))
        .arg(value("pageHeight"))
        .arg(properties.findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked() ? "landscape"
                                                                                          : "portrait")
        .arg(value("leftMargin"));
}

} // namespace

// The page chosen in Print Setup (a size of the user's own, A5 turned, a
// margin) holds for every print after it until it is changed: a print
// dialog's Properties show it, whether opened and taken, opened and
// cancelled, or not opened, and a batch prints on it.
TEST_F(PdfFileChoice, ThePageChosenInPrintSetupHoldsForEveryLaterPrint) {
    const struct {
        const char* name;
        PageChoice choice;
        QString shown;    // what a print dialog's Properties show
        QSizeF printed;   // points, as pdfinfo gives them (whole)
    } cases[] = {
        {"100 x 100 mm", {QStringLiteral("Custom"), {100, 100}, false, 15},
         QStringLiteral("Custom (100mm x 100mm), 100 x 100, portrait, left 15"), {283, 283}},
        {"A5 landscape, 20 mm left", {QStringLiteral("A5"), {}, true, 20},
         QStringLiteral("A5, 210 x 148, landscape, left 20"), {595, 420}},
    };
    services.ShowModal = [](dlgSelPrint& dlg) {
        dlg.tvwSelect->Find(QStringLiteral("Web|Select"))->setCheckState(0, Qt::Checked);
        dlg.cmdAct[0]->click();
    };
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(out);
        modals.atPrint = {[&](QPrintDialog& dlg) {
            InProperties(dlg, [&](QDialog& properties) { ChoosePage(properties, c.choice); }, true);
            ChooseFile(dlg, out);
        }};
        bool set = false;
        modals.Run([&] { set = printer.PrintSetup(); });
        ASSERT_TRUE(set);
        const QPageLayout chosen = printer.Printer().pageLayout();

        QStringList shown;
        const QList<std::pair<const char*, std::function<void(QPrintDialog&)>>> prints = {
            {"Properties taken", [&](QPrintDialog& dlg) {
                 InProperties(dlg, [&](QDialog& properties) { shown << ShownPage(properties); }, true);
                 ChooseFile(dlg, out);
             }},
            {"Properties cancelled", [&](QPrintDialog& dlg) {
                 InProperties(dlg, [&](QDialog& properties) { shown << ShownPage(properties); }, false);
                 ChooseFile(dlg, out);
             }},
            {"Properties not opened", [&](QPrintDialog& dlg) { ChooseFile(dlg, out); }},
            {"batch", {}},
        };
        for (const auto& [way, atDialog] : prints) {
            SCOPED_TRACE(way);
            QFile::remove(out);
            if (atDialog) {
                modals.atPrint = {atDialog};
                PrintWithDialog();
            } else {
                modals.Run([this] { Print::PrintTmpls(services, nullptr); });
            }
            EXPECT_TRUE(PrintedHere(out));
            EXPECT_EQ(PdfPageSize(out), c.printed);
        }
        EXPECT_EQ(shown, QStringList(2, c.shown));
        EXPECT_TRUE(printer.Printer().pageLayout().isEquivalentTo(chosen));
        EXPECT_EQ(printer.Printer().pageLayout().margins(), chosen.margins());
        EXPECT_EQ(modals.unasked, 0);
        EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.Prompts().join(u'|').toStdString();
    }
}

// Print Setup asked whether to write over a file that exists, and the user
// said Yes: the next print dialog offers that file, and prints over it
// without asking again.
TEST_F(PdfFileChoice, TheNextPrintOffersTheFileAgreedToInPrintSetup) {
    const QString taken = TakenFile(QStringLiteral("a.pdf"));
    modals.atPrint = {[&](QPrintDialog& dlg) { ChooseFile(dlg, taken); }};
    modals.Run([&] { printer.PrintSetup(); });
    ASSERT_EQ(msgs.Prompts(), QStringList{taken + QStringLiteral(" already exists.\nDo you want to overwrite it?")});

    QString offered;
    modals.atPrint = {[&](QPrintDialog& dlg) {
        offered = dlg.findChild<QLineEdit*>(QStringLiteral("filename"))->text();
        ChooseFile(dlg, offered);
    }};
    PrintWithDialog();
    EXPECT_EQ(offered, taken);
    EXPECT_EQ(msgs.shown.size(), 1) << msgs.Prompts().join(u'|').toStdString();
    EXPECT_TRUE(PrintedHere(taken));
    EXPECT_EQ(Files(dir.path()), QStringList{"a.pdf"});
}

// A link that names no file yet, taken in Print Setup without a word, is
// where the batch prints: the file it names, made whole, the link left as it
// was; no second Setup proposes another name.
TEST_F(PdfFileChoice, ALinkToNoFileTakenInPrintSetupIsWhereTheBatchPrints) {
    const QString link = dir.filePath(QStringLiteral("dang"));
    ASSERT_TRUE(QFile::link(QStringLiteral("newtarget.pdf"), link));
    modals.atPrint = {[&](QPrintDialog& dlg) { ChooseFile(dlg, link); }};
    bool set = false;
    modals.Run([&] { set = printer.PrintSetup(); });
    ASSERT_TRUE(set);
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.Prompts().join(u'|').toStdString();

    services.ShowModal = [](dlgSelPrint& dlg) {
        dlg.tvwSelect->Find(QStringLiteral("Web|Select"))->setCheckState(0, Qt::Checked);
        dlg.cmdAct[0]->click();
    };
    modals.Run([this] { Print::PrintTmpls(services, nullptr); });
    EXPECT_EQ(modals.unasked, 0);
    EXPECT_EQ(modals.printDialogs, 1);
    EXPECT_EQ(printer.Printer().outputFileName(), link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(PrintedHere(dir.filePath(QStringLiteral("newtarget.pdf"))));
    EXPECT_EQ(Files(dir.path()), (QStringList{"dang", "newtarget.pdf"}));
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.Prompts().join(u'|').toStdString();
}
