// Quillmaker: the program starts in Global::SubMain and ends in Global::CloseUp.
#include "Global.h"
#include "LargePages.h"
#include "MsgBox.h"
#include "clsHeapRest.h"
#include "clsApp.h"
#include "clsMsgBoxKeys.h"
#include "clsServerTime.h"
#include "clsTypeAhead.h"

#include <QApplication>

int main(int argc, char** argv) {
    LargePages::StartWithThem(argv);
    // Memory freed by work stays while work follows, and goes back at rest.
    clsHeapRest::Keep();
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProductName);
    QApplication::setOrganizationName(QStringLiteral("Trevonic"));
    const clsTypeAhead typeAhead;
    const clsMsgBoxKeys boxKeys;
    // What is typed while the busy pointer shows is known by the server's time.
    const clsServerTime serverTime;
    // The program's state lives as long as the event loop, and goes before the application object.
    clsApp state;
    switch (Global::SubMain()) {
    case Global::eStartUp::Running: return QApplication::exec();
    // A start refused, because another copy runs or because start-up
    // failed, ends with a status that says the program did not run.
    case Global::eStartUp::AlreadyRunning:
    case Global::eStartUp::Failed: break;
    }
    return 1;
}
