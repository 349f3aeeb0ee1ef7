#include "clsPrintProgress.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {
constexpr int kShowAfterMs = 1000;
constexpr int kRefreshMs = 100;
constexpr int kSteps = 1000;   // of the bar, where the total is known
} // namespace

clsPrintProgress::clsPrintProgress(const QString& docName, clsPulse::ClosableWork& work) : m_docName(docName) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Not modal: a modal window would keep the main window's close from the
    // program, which ends the print as it ends other work.
    m_dialog = new QProgressDialog(QApplication::activeWindow());
    m_dialog->setWindowTitle(QStringLiteral("Printing"));
    m_dialog->setCancelButtonText(QStringLiteral("Cancel"));
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setRange(0, 0);   // how far, once known
    Refresh();
    // Its own timer shows it once the print has run this long, counted from
    // the first value.
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setValue(0);
    work.SetOwnWindow(m_dialog);
    // Its Cancel, and Esc there (which the dialog takes for a reject where
    // its shortcut does not see it first).
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [&work] { work.Cancel(); });
    QObject::connect(m_dialog, &QDialog::rejected, m_dialog, [&work] { work.Cancel(); });
    m_refresh.callOnTimeout([this] { Refresh(); });
    m_refresh.start(kRefreshMs);
}

clsPrintProgress::~clsPrintProgress() { delete m_dialog.data(); }

QString clsPrintProgress::PagesDone(int pages) {
    return pages == 1 ? QStringLiteral("1 page done") : QStringLiteral("%L1 pages done").arg(pages);
}

void clsPrintProgress::Refresh() {
    if (!m_dialog)
        return;
    const QString doc = m_docName.isEmpty() ? QStringLiteral("Printing") : QStringLiteral("Printing ") + m_docName;
    // The page in hand is not done yet.
    m_dialog->setLabelText(doc + u'\n' + PagesDone(qMax(0, m_pages - 1)));
    if (!m_dialog->isVisible())
        return;
    if (m_total > 0) {
        m_dialog->setMaximum(kSteps);
        m_dialog->setValue(int(std::clamp<qint64>(m_done * kSteps / m_total, 0, kSteps)));
    } else {
        m_dialog->setMaximum(0);
    }
}
