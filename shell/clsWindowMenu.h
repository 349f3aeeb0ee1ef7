#pragma once
// The window list: the open document windows, the most recently activated
// first, shown as the Window menu's entries ID_WIN1 to ID_WIN8 (the first
// checked) and, from nine windows on, behind "&More Windows...". Every entry
// holds the window it was made for, so two windows of one caption are each
// reachable, and a window that is destroyed leaves the list by itself.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

class QWidget;
class TRDunmere;

class clsWindowMenu : public QObject {
    Q_OBJECT
public:
    // How a window is brought forward: an editor is restored when minimised,
    // a generated-code window only shown; the explorer goes through its own
    // activator (docked, it lives in the frame's pane), else as an editor.
    enum class eWindowKind { Editor, Code, Explorer };

    explicit clsWindowMenu(QObject* parent = nullptr);

    // The frame and its toolbar-and-menu layer that show the list.
    void setTLBForm(TRDunmere* bars, QWidget* frame);
    void setExplorerActivator(std::function<void()> activate) { m_activateExplorer = std::move(activate); }

    // Lists the window first under its caption; returns the name, which the
    // window keeps as its WindowName.
    QString AddWindow(const QString& name, QWidget* window, eWindowKind kind = eWindowKind::Editor);
    // Moves the window's entry to the front; a window not listed changes nothing.
    void UpdateList(QWidget* window);
    // Takes the window out of the list; a window not listed changes nothing.
    void RemoveWindow(QWidget* window);
    // Gives the window's entry a new name in its place; a window not listed changes nothing.
    void RenameWindow(QWidget* window, const QString& name);
    void ShowList();

    // Entry n of the Window menu (ID_WIN1 to ID_WIN8): activates its window.
    void ShowEntry(qint32 n);
    void ShowWindow(QWidget* window);
    // The "More Windows" dialog with every listed window; OK activates the chosen one.
    void MoreWindows();

    qint32 Count() const { return static_cast<qint32>(m_entries.size()); }
    // Whether the window has an entry.
    bool Holds(const QWidget* window) const;
    // Slot n, 1 to Count().
    QString Name(qint32 n) const;
    QWidget* Window(qint32 n) const;

private:
    struct Entry {
        QString name;
        QPointer<QWidget> window;
        eWindowKind kind;
    };
    void Activate(const Entry& entry);
    void Forget(QObject* destroyed);

    QPointer<TRDunmere> m_bars;   // the frame may go first at shut-down
    QPointer<QWidget> m_frame;
    std::function<void()> m_activateExplorer;
    std::vector<Entry> m_entries;   // slot 1 first
};
