#pragma once
// The generated-code window: one piece of generated code, read-only, in a
// sub-window of the main frame's documents area. It keeps no link to what
// made it, has nothing to save and never asks anything when it closes. The
// dispatcher has it set the frame's tools when it is the active window.

#include "DocumentWindow.h"

#include <QString>
#include <QWidget>

class CodeView;
class QMdiSubWindow;

class mdcCode : public QWidget, public ToolStateWindow {
    Q_OBJECT
public:
    // Loads the window into the main frame's documents area, hidden,
    // captioned "Generated Code".
    explicit mdcCode(QWidget* parent = nullptr);
    ~mdcCode() override;

    // A new window showing the text under the caption: listed, shown, active,
    // its tool states set.
    static mdcCode* OpenNew(const QString& text, const QString& caption);

    // Read-only; it holds the text once with where its lines start and paints
    // only what is on view, so that a text of millions of lines costs about
    // its own size and shows at once.
    CodeView* txtCode = nullptr;

    Q_INVOKABLE void EditMenuStatus();
    Q_INVOKABLE QString WindowName() const { return m_windowName; }
    Q_INVOKABLE void setWindowName(const QString& name) { m_windowName = name; }
    Q_INVOKABLE void ToolBarStatus() override;
    eFocusWindow DocumentKind() const override { return eFocusWindow::Code; }
    void Form_Activate() override;

    QMdiSubWindow* Window() const { return m_window; }
    // A new window opens at a size to read code in, not at the bare minimum.
    QSize sizeHint() const override { return {640, 420}; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();

    QMdiSubWindow* m_window = nullptr;
    QMetaObject::Connection m_activation;
    QString m_windowName;
    bool m_unloaded = false;
};
