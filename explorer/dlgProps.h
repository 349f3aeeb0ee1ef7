#pragma once
// The properties dialog: a list and a text box that the caller fills, laid
// out in one of the ePropsLayout forms, and a Close button.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class clsListView;

class dlgProps : public QDialog {
    Q_OBJECT
public:
    explicit dlgProps(QWidget* owner = nullptr);

    clsListView* lvwDB = nullptr;
    QPlainTextEdit* txtDB = nullptr;
    QPushButton* cmdAct = nullptr;

    bool DlgCancel() const { return m_cancel; }

    // The small size: 404 x 430 pixels, the list sorted by its first column.
    void SetSmall();
    // Lays the dialog out for a layout code (1 to 6).
    void Arrange(qint32 layout);

private:
    bool m_cancel = true;
};
