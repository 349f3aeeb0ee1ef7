#include "clsPrintProgress.h"

#include "TextLimit.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kShowAfterMs = 1000;
constexpr int kRefreshMs = 100;
constexpr int kSteps = 1000;   // of the bar, where the total is known
constexpr int kWidth = 360;
} // namespace

const char* const clsPrintProgress::kName = "printProgress";

clsPrintProgress::clsPrintProgress(const QString& docName, clsPulse::ClosableWork& work, QWidget* owner)
    : m_docName(docName), m_work(work) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (!owner)
        owner = QApplication::activeWindow();
    m_host = owner ? owner->window() : nullptr;
    m_since.start();
    m_refresh.callOnTimeout([this] { Refresh(); });
    m_refresh.start(kRefreshMs);
}

clsPrintProgress::~clsPrintProgress() { delete m_panel.data(); }

QString clsPrintProgress::Text(const QString& docName, int pagesDone) {
    const QString doc =
        docName.isEmpty() ? QStringLiteral("Printing") : QStringLiteral("Printing ") + TextLimit::OneLine(docName);
    const QString pages = pagesDone == 1 ? QStringLiteral("1 page done") : QStringLiteral("%L1 pages done").arg(pagesDone);
    return doc + u'\n' + pages;
}

void clsPrintProgress::Show() {
    m_panel = new QFrame(m_host);
    m_panel->setObjectName(QLatin1String(kName));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setFrameShadow(QFrame::Raised);
    m_panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(m_panel);
    m_label = new QLabel(m_panel);
    m_bar = new QProgressBar(m_panel);
    m_bar->setRange(0, 0);   // moving, until how far is known
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_panel);
    // A click leaves the keys where they were: the panel goes with the print.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    QObject::connect(m_cancel, &QPushButton::clicked, m_panel, [this] { m_work.Cancel(); });
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    if (!m_host)
        m_panel->setWindowTitle(QStringLiteral("Printing"));
    // Its clicks go through while the print drops the others; Esc, here as
    // anywhere, stops the print.
    m_work.SetOwnWidget(m_panel);
}

void clsPrintProgress::Refresh() {
    if (!m_panel) {
        if (m_since.elapsed() < kShowAfterMs)
            return;
        Show();
    }
    // The page in hand is not done yet.
    m_label->setText(Text(m_docName, std::max(0, m_pages - 1)));
    // The file's last step (its sync and its name) cannot stop.
    m_cancel->setEnabled(m_work.Stoppable());
    if (m_total > 0) {
        m_bar->setRange(0, kSteps);
        m_bar->setValue(int(std::clamp<qint64>(m_done * kSteps / m_total, 0, kSteps)));
    } else {
        m_bar->setRange(0, 0);
    }
    if (!m_panel->isVisible()) {
        const QSize size(std::max(kWidth, m_panel->sizeHint().width()), m_panel->sizeHint().height());
        m_panel->resize(size);
        if (m_host)
            m_panel->move((m_host->width() - size.width()) / 2, (m_host->height() - size.height()) / 2);
        m_panel->show();
        m_panel->raise();
    }
}
