// The shared printer and its dialogs.
#include "PrintFixture.h"
#include "colVexaLibs.h"

#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTimer>

namespace {

// The texts a modal print dialog offers in its printer choice, read while it is up; then Cancel.
struct DialogLook {
    QString title;
    QStringList printers;
};
DialogLook LookAndCancel(const std::function<void()>& open) {
    DialogLook look;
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
        look.title = dlg->windowTitle();
        for (auto* box : dlg->findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i)
                look.printers << box->itemText(i);
        dlg->reject();
    };
    QTimer::singleShot(0, look_at);
    open();
    return look;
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

TEST(Printer, WithoutAPrinterOrAFileAPrintSaysWhy) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    auto libs = std::make_shared<colVexaLibs>();
    libs->Add(QStringLiteral("Sales"))->Vexas()->Add(QStringLiteral("Orders"));
    clsPrinter printer; // as the program starts: nothing chosen yet
    ScriptedMsgBox msgs;
    Print::Services services;
    services.Printer = &printer;
    services.VexaLibs = libs;
    Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), false);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt,
              QStringLiteral("482-Printer error: no printer is installed and no PDF file was chosen\r\n"));
}
