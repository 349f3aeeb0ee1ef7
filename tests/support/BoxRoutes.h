#pragma once
// Ways text comes into a line box from outside it, as a user's drag or
// context menu brings it.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// Text dragged from elsewhere and dropped near the right end of a box, with
// the enter and move a drag sends before its drop.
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

// The clipboard's text pasted by the Paste of the box's context menu.
inline void PasteByContextMenu(QLineEdit& box) {
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&box, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = menu->findChild<QAction*>("edit-paste");
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    menu->close();
}
