/*
 * Gathers facts about the system as plain text and shows them in a read-only box. Report is static
 * and needs no dialog, only a running application for its screen queries. The constructor calls it
 * once, so the text is a snapshot: a screen plugged in later appears only in a new dialog. Copy
 * takes its text from the box, not from a second report.
 */
#include "dlgSysInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

dlgSysInfo::dlgSysInfo(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgSysInfo"));
    setWindowTitle(QStringLiteral("System Information"));
    txtInfo = new QPlainTextEdit(Report(), this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtInfo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(this);
    // The action role closes nothing, so the dialog stays open after a copy. The reject role makes
    // the button box emit rejected, which ends the dialog.
    cmdCopy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    cmdClose = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    cmdClose->setDefault(true);
    connect(cmdCopy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(txtInfo->toPlainText()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtInfo, 1);
    layout->addWidget(buttons);
    // Measured after setFont, as the size is to hold 72 characters by 22 lines of the fixed font.
    // With 8 pixel characters and 16 pixel lines that is 576 by 352.
    const QFontMetrics fm(txtInfo->font());
    resize(fm.horizontalAdvance(QLatin1Char('x')) * 72, fm.lineSpacing() * 22);
}

QString dlgSysInfo::Report() {
    QStringList lines;
    auto add = [&lines](const QString& name, const QString& value) { lines << name + QStringLiteral(": ") + value; };
    add(QStringLiteral("Operating system"), QSysInfo::prettyProductName());
    add(QStringLiteral("Kernel"), QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion());
    add(QStringLiteral("Processor"), QSysInfo::currentCpuArchitecture());
    add(QStringLiteral("Build"), QSysInfo::buildAbi());
    add(QStringLiteral("Computer name"), QSysInfo::machineHostName());
    // qVersion gives the library loaded at run time, QT_VERSION_STR the headers compiled against;
    // the two can differ.
    add(QStringLiteral("Qt version"), QString::fromLatin1(qVersion()) + QStringLiteral(" (built with ") +
                                          QStringLiteral(QT_VERSION_STR) + u')');
    add(QStringLiteral("Display platform"), QGuiApplication::platformName());
    const QList<QScreen*> screens = QGuiApplication::screens();
    add(QStringLiteral("Screens"), QString::number(screens.size()));
    int n = 0;
    for (const QScreen* s : screens) {
        // Qt gives the geometry in scaled units: a screen 3840 pixels wide at scale 2 reads 1920
        // here, which is why the scale is listed too.
        const QRect g = s->geometry();
        add(QStringLiteral("Screen %1").arg(++n),
            QStringLiteral("%1, %2 x %3 at %4, %5, %6 bits, %7 dpi, scale %8")
                .arg(s->name().isEmpty() ? QStringLiteral("(unnamed)") : s->name())
                .arg(g.width())
                .arg(g.height())
                .arg(g.x())
                .arg(g.y())
                .arg(s->depth())
                .arg(qRound(s->logicalDotsPerInch()))
                .arg(s->devicePixelRatio()));
    }
    return lines.join(u'\n');
}
