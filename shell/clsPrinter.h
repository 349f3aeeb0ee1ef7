#pragma once
// The program's one printer. Every print routine prints on it, and what the
// user chooses in a print dialog or in Print Setup (the printer, its
// settings, the copies, printing to a PDF file) stays on it for the prints
// that follow. The dialogs are asked through two virtual members, so tests
// answer them from a script.

#include <QString>
#include <memory>

class QPrinter;
class QWidget;

class clsPrinter {
public:
    explicit clsPrinter(QWidget* parent = nullptr);
    virtual ~clsPrinter();
    clsPrinter(const clsPrinter&) = delete;
    clsPrinter& operator=(const clsPrinter&) = delete;

    QPrinter& Printer() { return *m_printer; }

    // Print Setup: the user chooses the printer and its settings. Cancel
    // changes nothing. True when the choice was taken. Without a printer or
    // a file chosen before, the dialog proposes a PDF file named after
    // `docName` in the home folder; in place of a PDF file that exists, one
    // beside it whose name is still free.
    bool PrintSetup(const QString& docName = QString());

    // Whether a document has somewhere to go: a printer, or a PDF file.
    bool HasDestination() const;
    // Whether a document can go there without a question: a printer, or a
    // PDF file that does not exist yet.
    bool ReadyWithoutAsking() const;
    // Before printing without a print dialog: when there is nowhere to send
    // the document, or only a PDF file that exists and would be written
    // over, Print Setup asks where. False when the user cancels.
    bool EnsureDestination(const QString& docName);

    // The print dialog of one print routine. It opens with one copy; the
    // Selection choice is offered only when `canSelect`. Cancel leaves the
    // printer as it was and gives false; otherwise the choice (copies
    // included) stays on the printer and `selection` tells whether the user
    // chose to print only the selection. No page range is offered: every
    // printout is printed whole. Without a printer or a file chosen before,
    // or in place of a PDF file that exists, the dialog proposes a PDF file
    // named after the title, as Print Setup does.
    bool ShowPrinter(const QString& title, bool canSelect, bool& selection);

    // The dialog parent.
    QWidget* Parent() const { return m_parent; }

protected:
    // Shows the dialogs on `printer`; false on Cancel.
    virtual bool AskSetup(QPrinter& printer);
    virtual bool AskPrint(QPrinter& printer, const QString& title, bool canSelect, bool& selection);

private:
    // Fills in the proposed PDF file; gives back what to restore on Cancel.
    QString ProposePdfFile(const QString& docName);
    void KeepPdfFile(bool accepted, const QString& before);

    QWidget* m_parent;
    std::unique_ptr<QPrinter> m_printer;
};
