#pragma once
// Text dragged from elsewhere and dropped near the right end of a box, with
// the enter and move a drag sends before its drop.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QString>
#include <QWidget>

inline void DropText(QWidget& box, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPoint at(box.width() - 2, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &drop);
}
