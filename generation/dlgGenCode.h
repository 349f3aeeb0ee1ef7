#pragma once
// The Generate Code dialog: the template libraries as a tree, a coloured
// preview of the selected template, the three outputs and the output file.
// OK is enabled only with a template, an output and, for file output, a name;
// OK and Cancel hide the dialog so that the caller reads it and then deletes it.

#include <QDialog>
#include <QString>
#include <memory>

class CodeView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class clsKeyedTree;
class clsPasteFilter;
class colSFs;
class colTmplLibs;

class dlgGenCode : public QDialog {
    Q_OBJECT
public:
    explicit dlgGenCode(QWidget* parent = nullptr);
    ~dlgGenCode() override;

    bool DlgCancel() const { return m_dlgCancel; }
    void setVexaName(const QString& name) { m_vexaName = name; }
    bool OverwritePrompt() const { return m_overwritePrompt; }

    // Adds every open template library and its templates under the root.
    void AddTmplLibs(const colTmplLibs& libs);

    QLabel* lblVexa = nullptr;
    clsKeyedTree* tvwTmpl = nullptr;
    QCheckBox* chkOutPut[3] = {};
    QLineEdit* txtName = nullptr;
    // The preview: read-only, it shows the template at once whatever its
    // length, colouring the lines as they come on view.
    CodeView* txtTmpl = nullptr;
    QPushButton* cmdAct[4] = {};   // OK, Cancel, Help, Browse

    // Whether the node is a template node (not the root, not a library).
    static bool IsTmplNode(const QTreeWidgetItem* node);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void CheckEnabledState();
    void ApplyOKRule();
    bool CheckTmplDirty();
    void chkOutPut_Click();
    void cmdAct_Click(int index);

    bool m_dlgCancel = true;
    bool m_overwritePrompt = true;
    bool m_nameChosen = false;
    QString m_vexaName;
    std::unique_ptr<clsPasteFilter> m_oHook;
    QString m_previewed;                  // the template text the preview shows
    std::shared_ptr<colSFs> m_previewSFs;   // and the catalogue it is coloured by
};
