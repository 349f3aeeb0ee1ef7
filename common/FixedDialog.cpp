#include "FixedDialog.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// Fixes the size of the dialog it watches when a show is under way, before
// the window reaches the screen; a size the dialog's layout keeps fixed
// itself stays with the layout.
class SizeFixer : public QObject {
public:
    explicit SizeFixer(QWidget* dialog) : QObject(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* w = qobject_cast<QWidget*>(watched); w && (w->minimumSize() != w->size() ||
                                                                  w->maximumSize() != w->size()))
                w->setFixedSize(w->size());
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace FixedDialog {

Qt::WindowFlags Flags(bool systemMenu) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (systemMenu)
        flags |= Qt::WindowSystemMenuHint;
    return flags;
}

void Make(QWidget* dialog, bool systemMenu) {
    dialog->setWindowFlags(Flags(systemMenu));
    dialog->installEventFilter(new SizeFixer(dialog));
}

} // namespace FixedDialog
