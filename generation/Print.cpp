#include "Print.h"

#include "Err.h"
#include "General.h"
#include "LogError.h"
#include "PrintText.h"
#include "TreeImages.h"
#include "clsInterrupt.h"
#include "clsKeyedTree.h"
#include "clsMousePointer.h"
#include "clsPrintJob.h"
#include "CodeView.h"
#include "clsPrinter.h"
#include "clsVexaReport.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "dlgSelPrint.h"

#include <QList>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>

namespace Print {

namespace {

[[noreturn]] void RaiseMissing(const QString& what, const QString& name) {
    Raise(ErrNo::ObjectNotSet, QStringLiteral("%1 '%2' is not open").arg(what, name));
}

// The print dialog, without the busy pointer; false on Cancel.
bool AskPrinter(const Services& s, clsMousePointer& busy, const QString& title, bool canSelect,
                bool& selection) {
    busy.RestoreMouse();
    const bool ok = s.Printer->ShowPrinter(title, canSelect, selection);
    busy.SetMouse();
    return ok;
}

// Without a print dialog: somewhere to print, asked for when there is none
// or when the PDF file chosen before would be written over.
bool ReadyToPrint(const Services& s, clsMousePointer& busy, const QString& docName) {
    if (s.Printer->ReadyWithoutAsking())
        return true;
    busy.RestoreMouse();
    const bool ok = s.Printer->EnsureDestination(docName);
    busy.SetMouse();
    return ok;
}

// Library and item names, each in its collection's order.
struct LibraryItems {
    QString name;
    QStringList items;
};

struct Batch {
    QString title, docName, rootText;
    int rootImage, libImage, itemImage;
    QString logName;
};

// Inside a catch block: a printer that fails, or a close asked for meanwhile,
// stops the whole batch, which reports it once and leaves no printout that
// looks whole; any other failure is the item's own.
bool EndsTheBatch() {
    const qint32 number = CurrentError().Number;
    return number == ErrNo::PrinterError || number == ErrNo::UserInterrupt;
}

// Inside a catch block: reports the failure. A print stopped by a close of
// the program says nothing now; should the user cancel the close, the
// printer says then that it was stopped.
void Report(const Services& s, const QString& logName) {
    if (CurrentError().Number == ErrNo::UserInterrupt && clsInterrupt::Asked() && s.Printer)
        s.Printer->NoteStoppedByClose();
    LogError(logName);
}

// Prints in the batch's job, or in a job of its own, which bears the
// document's name, when there is none.
using PrintOne = std::function<void(const QString& libName, const QString& itemName, clsPrintJob* job)>;

clsPrintJob& NewJob(const Services& s, std::optional<clsPrintJob>& job, const QString& docName) {
    s.Printer->Printer().setDocName(docName);
    return job.emplace(s.Printer->Printer(), s.Owner ? s.Owner : s.Printer->Parent());
}

template <typename Draw> void InJob(const Services& s, clsPrintJob* batch, const QString& docName, Draw draw) {
    if (batch) {
        draw(*batch);
        return;
    }
    std::optional<clsPrintJob> job;
    draw(NewJob(s, job, docName));
    job->End();
}

void PrintBatch(const Services& s, const Batch& b, const QList<LibraryItems>& libs,
                const QTreeWidget* explorerTree, const PrintOne& printOne) {
    clsMousePointer busy;
    busy.SetMouse();
    try {
        dlgSelPrint dlg(*s.Printer, s.Owner);
        dlg.setWindowTitle(b.title);
        dlg.AddRoot(b.rootText, b.rootImage);
        for (const LibraryItems& lib : libs)
            dlg.AddLibrary(lib.name, lib.items, b.libImage, b.itemImage);

        // What the explorer has selected starts checked.
        const QTreeWidgetItem* chosen = explorerTree ? explorerTree->currentItem() : nullptr;
        if (chosen && chosen->isSelected() && clsKeyedTree::Key(chosen) != QLatin1String("Root")) {
            const QString key = clsKeyedTree::Key(chosen);
            QTreeWidgetItem* node = dlg.tvwSelect->Find(key);
            if (!node)
                Raise(ErrNo::TreeElementNotFound, QStringLiteral("Element not found: ") + key);
            dlg.tvwSelect->SelectNode(node);
            if (!dlg.IsItemNode(node))
                node->setExpanded(true);
            node->setCheckState(0, Qt::Checked);
            dlg.CheckChildren(node);
            // A library without items checks nothing to print.
            dlg.UpdateOK();
        }

        busy.RestoreMouse();
        if (s.ShowModal)
            s.ShowModal(dlg);
        else
            dlg.exec();
        busy.SetMouse();
        General::RefreshMain();

        if (dlg.DlgCancel())
            return;
        // Library after library in the collection's order, each library's
        // items in its own order, whatever the sorted display shows.
        QList<std::pair<QString, QString>> checked;
        for (const LibraryItems& lib : libs) {
            for (const QString& item : lib.items) {
                const QTreeWidgetItem* node = dlg.tvwSelect->Find(lib.name + u'|' + item);
                if (node && node->checkState(0) == Qt::Checked)
                    checked.append({node->parent()->text(0), node->text(0)});
            }
        }
        if (checked.isEmpty())
            return;
        // Nowhere to print yet (no printer installed), or a PDF file printed
        // before: Print Setup offers a PDF file whose name is free.
        if (!ReadyToPrint(s, busy, b.docName))
            return;
        // One job for the whole batch: a PDF file holds every item, and an
        // item that fails is logged and leaves the others printed; a
        // printer that fails ends the batch.
        std::optional<clsPrintJob> job;
        NewJob(s, job, b.docName);
        for (const auto& [lib, item] : checked)
            printOne(lib, item, &*job);
        job->End();
    } catch (...) {
        Report(s, b.logName);
    }
}

void PrintVexaIn(const Services& s, const QString& libName, const QString& vexaName, bool showDialog,
                 clsPrintJob* batch) {
    clsMousePointer busy;
    busy.SetMouse();
    try {
        std::shared_ptr<colVexaFlds> flds;
        QString where;
        std::optional<VexaWindowData> window;
        if (s.FindVexaWindow)
            window = s.FindVexaWindow(libName, vexaName);
        if (window) {
            flds = window->Flds;
            where = window->Where;
        } else {
            const auto lib = s.VexaLibs ? s.VexaLibs->Item(libName) : nullptr;
            if (!lib)
                RaiseMissing(QStringLiteral("Data object library"), libName);
            const auto vexa = lib->Vexas()->Item(vexaName);
            if (!vexa)
                RaiseMissing(QStringLiteral("Data object"), vexaName);
            flds = vexa->VexaFlds();
            where = vexa->WhereClause();
        }
        if (!flds)
            return;

        if (showDialog) {
            bool selection = false;
            if (!AskPrinter(s, busy, QStringLiteral("Print ") + libName + QStringLiteral(" - ") + vexaName,
                            false, selection))
                return;
        } else if (!batch && !ReadyToPrint(s, busy, libName + QStringLiteral(" - ") + vexaName)) {
            return;
        }
        InJob(s, batch, vexaName,
              [&](clsPrintJob& job) { clsVexaReport(libName, vexaName).Print(job, *flds, where); });
    } catch (...) {
        if (batch && EndsTheBatch())
            throw;
        Report(s, QStringLiteral("PrintVexa"));
    }
}

void PrintTmplIn(const Services& s, const QString& libName, const QString& tmplName, bool showDialog,
                 clsPrintJob* batch) {
    clsMousePointer busy;
    busy.SetMouse();
    try {
        QTextEdit* box = s.FindTmplWindow ? s.FindTmplWindow(libName, tmplName) : nullptr;
        QString text;   // the library's, when no editor shows the template
        PrintText::LineFormats formats;
        QTextCursor selected;
        if (box) {
            selected = box->textCursor();
        } else {
            // Not open: the library's text, coloured line by line as an
            // editor shows it.
            const auto lib = s.TmplLibs ? s.TmplLibs->Item(libName) : nullptr;
            if (!lib)
                RaiseMissing(QStringLiteral("Template library"), libName);
            const auto tmpl = lib->Tmpls()->Item(tmplName);
            if (!tmpl)
                RaiseMissing(QStringLiteral("Template"), tmplName);
            text = tmpl->Text();
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            if (s.ColorCode)
                formats = s.ColorCode(libName);
        }

        bool selection = false;
        if (showDialog &&
            !AskPrinter(s, busy, QStringLiteral("Print ") + libName + QStringLiteral(" - ") + tmplName,
                        selected.hasSelection(), selection))
            return;
        if (!showDialog && !batch && !ReadyToPrint(s, busy, libName + QStringLiteral(" - ") + tmplName))
            return;

        const QStringList header =
            selection ? QStringList()
                      : QStringList{PrintText::DateTimeLine(QDateTime::currentDateTime()),
                                    QStringLiteral("Template Library: ") + libName,
                                    QStringLiteral("Template: ") + tmplName, QString(), QString()};
        std::function<void(int, int)> needFormats;
        if (box && s.NeedFormats)
            needFormats = [&s, box](int from, int to) { s.NeedFormats(box, from, to); };
        InJob(s, batch, tmplName, [&](clsPrintJob& job) {
            if (!box)
                PrintText::PrintLines(text, s.NormalTextFont, header, job, formats);
            else if (selection)
                PrintText::PrintDocument(*box->document(), selected.selectionStart(), selected.selectionEnd(),
                                         header, job, needFormats);
            else
                PrintText::PrintDocument(*box->document(), 0, box->document()->characterCount() - 1, header, job,
                                         needFormats);
        });
    } catch (...) {
        if (batch && EndsTheBatch())
            throw;
        Report(s, QStringLiteral("PrintTmpl"));
    }
}

} // namespace

void PrintVexa(const Services& s, const QString& libName, const QString& vexaName, bool showDialog) {
    PrintVexaIn(s, libName, vexaName, showDialog, nullptr);
}

void PrintTmpl(const Services& s, const QString& libName, const QString& tmplName, bool showDialog) {
    PrintTmplIn(s, libName, tmplName, showDialog, nullptr);
}

void PrintCode(const Services& s, const CodeView& txtCode, const QString& caption) {
    clsMousePointer busy;
    busy.SetMouse();
    try {
        bool selection = false;
        if (!AskPrinter(s, busy, QStringLiteral("Print ") + caption, txtCode.hasSelection(), selection))
            return;
        // The view's own lines, read as they are printed, however long.
        qsizetype from = 0, to = txtCode.length();
        QStringList header;
        if (selection) {
            from = txtCode.selectionStart();
            to = txtCode.selectionEnd();
        } else {
            header = {PrintText::DateTimeLine(QDateTime::currentDateTime()), caption, QString(), QString()};
        }
        InJob(s, nullptr, caption,
              [&](clsPrintJob& job) { PrintText::PrintView(txtCode, from, to, header, job); });
    } catch (...) {
        Report(s, QStringLiteral("PrintCode"));
    }
}

void PrintVexas(const Services& s, const QTreeWidget* tvwVexa) {
    QList<LibraryItems> libs;
    if (s.VexaLibs) {
        for (const auto& lib : *s.VexaLibs) {
            LibraryItems entry{lib->Name(), {}};
            for (const auto& vexa : *lib->Vexas())
                entry.items << vexa->Name();
            libs << entry;
        }
    }
    PrintBatch(s,
               {QStringLiteral("Print Data Objects"), QStringLiteral("Data Objects"),
                QStringLiteral("Data Object Libraries"), IMG_PROJS, IMG_PROJ, IMG_BOBJ,
                QStringLiteral("PrintVexas")},
               libs, tvwVexa, [&s](const QString& lib, const QString& item, clsPrintJob* job) {
                   PrintVexaIn(s, lib, item, false, job);
               });
}

void PrintTmpls(const Services& s, const QTreeWidget* tvwTmpl) {
    QList<LibraryItems> libs;
    if (s.TmplLibs) {
        for (const auto& lib : *s.TmplLibs) {
            LibraryItems entry{lib->Name(), {}};
            for (const auto& tmpl : *lib->Tmpls())
                entry.items << tmpl->Name();
            libs << entry;
        }
    }
    PrintBatch(s,
               {QStringLiteral("Print Templates"), QStringLiteral("Templates"),
                QStringLiteral("Template Libraries"), IMG_TMPL_LIBS, IMG_TMPL_LIB, IMG_TMPL_EDIT,
                QStringLiteral("PrintTmpls")},
               libs, tvwTmpl, [&s](const QString& lib, const QString& item, clsPrintJob* job) {
                   PrintTmplIn(s, lib, item, false, job);
               });
}

} // namespace Print
