// Quillmaker: the program starts in Global::SubMain and ends in Global::CloseUp.
#include "Global.h"
#include "MsgBox.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProductName);
    QApplication::setOrganizationName(QStringLiteral("Trevonic"));
    switch (Global::SubMain()) {
    case Global::eStartUp::Running: return QApplication::exec();
    case Global::eStartUp::AlreadyRunning: return 0;
    case Global::eStartUp::Failed: break;
    }
    return 1;
}
