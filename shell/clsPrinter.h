#pragma once
// The program's one printer. Every print routine prints on it, and what the
// user chooses in a print dialog or in Print Setup (the printer, its
// settings, the copies, printing to a PDF file) stays on it for the prints
// that follow. The dialogs are asked through two virtual members, so tests
// answer them from a script.
//
// A PDF file chosen in a dialog is looked at before the dialog closes, with
// nothing made or removed to find out: a folder, what is no regular file (a
// FIFO, a device) or a file that cannot be written is refused by name, and a
// file that exists is written over only when the user says so. That answer
// counts for the prints that follow: the next print dialog offers the file
// again, and nothing asks again while the file is the one the user agreed to
// replace. A link that names no file yet is taken alike everywhere: the
// print makes the file it names.
//
// The page chosen in a dialog (its size, a custom one too, orientation and
// margins) stays for every later print until the user changes it.

#include <QString>
#include <memory>
#include <optional>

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
    // Whether a document can go there without a question: a printer, a PDF
    // file that does not exist yet, or one the user agreed to write over in a
    // dialog and that has not changed since.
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

    // A print was stopped by a close of the program, which the user may yet
    // cancel (at a save question): what to say then, taken once. It names
    // the file printed to and says that the earlier one is kept as it was,
    // or that none was written.
    void NoteStoppedByClose();
    QString TakeStoppedNote();

    // "<path> already exists.\nDo you want to overwrite it?"
    static QString OverwriteQuestion(const QString& path);
    // A refusal of the file, and what the user is asked to do then.
    static QString RefusedFile(const QString& refusal);

protected:
    // Shows the dialogs on `printer`; false on Cancel.
    virtual bool AskSetup(QPrinter& printer);
    virtual bool AskPrint(QPrinter& printer, const QString& title, bool canSelect, bool& selection);
    // The PDF file chosen in a dialog, as it is about to close: false, after
    // a message, when the file is refused or the user does not want it
    // written over. The dialogs call it; so may a test's.
    bool AcceptPdfFile(const QString& path);

private:
    // A file as the user agreed to write over it: where, which and as it was.
    struct FileState {
        QString path;
        quint64 device = 0, inode = 0;
        qint64 size = 0, modified = 0;
        bool operator==(const FileState&) const = default;
    };
    static std::optional<FileState> StateOf(const QString& path);
    // Whether the user agreed in a dialog to write over the file, and it is
    // still as it was then.
    bool AgreedToOverwrite(const QString& path) const;

    // Fills in the proposed PDF file; gives back what to restore on Cancel.
    QString ProposePdfFile(const QString& docName);
    void KeepPdfFile(bool accepted, const QString& before);

    QWidget* m_parent;
    std::unique_ptr<QPrinter> m_printer;
    std::optional<FileState> m_overwrite;   // the file the user last agreed to write over
    QString m_stopped;                      // what to say of a print a close stopped
};
