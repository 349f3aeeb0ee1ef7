/*
 * Asks for a folder and returns its cleaned path, or an empty string when nothing was picked. An
 * installed responder answers first; without one a modal directory dialog runs.
 */
#include "clsBrowseFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
clsBrowseFolder::Responder& TheResponder() {
    static clsBrowseFolder::Responder responder;
    return responder;
}
} // namespace

QString clsBrowseFolder::BrowseForFolder(QWidget* owner, const QString& startFolder, const QString& title) {
    if (TheResponder())
        return TheResponder()(owner, startFolder, title);
    QFileDialog dlg(owner, title);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    // Opens in the start folder (or the nearest one above it that exists).
    QString start = startFolder.trimmed();
    // Climbs one parent at a time: /a/gone/x becomes /a/gone, then /a if that is a folder. A path
    // that is its own parent ends the climb empty.
    while (!start.isEmpty() && !QFileInfo(start).isDir()) {
        const QString up = QFileInfo(start).path();
        start = up == start ? QString() : up;
    }
    if (!start.isEmpty())
        dlg.setDirectory(start);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dlg.selectedFiles();
    return chosen.isEmpty() ? QString() : QDir::cleanPath(chosen.first());
}

void clsBrowseFolder::SetResponder(Responder responder) { TheResponder() = std::move(responder); }
