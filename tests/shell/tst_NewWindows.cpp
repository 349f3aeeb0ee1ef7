// New editor windows in the frame as it first opens (640 x 480 pixels, the
// explorer docked at the left): each lies inside the documents area, its title
// bar and close box in view, however small the area is.
#include "ExplorerFixture.h"
#include "mdcCode.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

class NewWindows : public ExplorerFixture {
protected:
    void SetUp() override {
        Start();
        QApplication::setActiveWindow(app.MainForm);
        ASSERT_EQ(app.MainForm->size(), QSize(640, 480));
    }
    void Click(const char* id) { app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id)); }
    // The next name prompt answered, then the command.
    void Named(const char* id, const QString& name) {
        QTimer::singleShot(0, [name] {
            QWidget* d = QApplication::activeModalWidget();
            auto* box = d ? d->findChild<QLineEdit*>("txtName") : nullptr;
            ASSERT_NE(box, nullptr);
            box->selectAll();
            QTest::keyClicks(box, name);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdAct0"), Qt::LeftButton);
        });
        Click(id);
        QApplication::processEvents();
    }
    // The active editor's window, which must lie inside the documents area.
    void ExpectInside(const char* what) {
        QMdiSubWindow* w = app.MainForm->mdiArea->activeSubWindow();
        ASSERT_NE(w, nullptr) << what;
        const QRect area = app.MainForm->mdiArea->viewport()->rect();
        EXPECT_TRUE(area.contains(w->geometry()))
            << what << ": " << w->geometry().x() << "," << w->geometry().y() << " " << w->width() << "x"
            << w->height() << " in " << area.width() << "x" << area.height();
    }
};

} // namespace

TEST_F(NewWindows, TheFirstDataObjectEditorFits) {
    Named("ID_NewDataObjectLibrary", "Shop");
    Named("ID_NewDataObject", "Fruits");
    ExpectInside("Fruits");
}

TEST_F(NewWindows, EachOfThreeTemplateEditorsFits) {
    Named("ID_NewTemplateLibrary", "Forms");
    for (const char* name : {"One", "Two", "Three"}) {
        Named("ID_NewTemplate", name);
        ExpectInside(name);
    }
}

TEST_F(NewWindows, ACodeWindowWithLongLinesFits) {
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QString("line %1 ").arg(i).repeated(20) + "\r\n";
    for (const char* caption : {"Fruit - Qt Record Class", "Dried - Insert Function"}) {
        mdcCode::OpenNew(text, caption);
        QApplication::processEvents();
        ExpectInside(caption);
    }
}
