#pragma once
// The start-up and shut-down sequences of the program, and the conversions
// between twips and pixels. The state they set up lives in clsApp (App()).

#include <QColor>
#include <QString>
#include <QtGlobal>

class clsSettings;

class mdfMain;

namespace Global {

int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
qint32 PixelsToTwipsX(int pixels);
qint32 PixelsToTwipsY(int pixels);

// A stored colour number (&H80000008 and the like for system colours, else
// blue-green-red) as a colour.
QColor ColorOf(qint32 stored);

// Where the lock that keeps a second copy out lies: the user's runtime folder.
QString InstanceLockPath();
// What a second copy says before it ends, naming the lock file that keeps it out.
QString AlreadyRunningMessage(const QString& lockFile);
// What a copy says when a link, a folder or another non-file is at the lock's place.
QString LockRefusedMessage(const QString& lockFile);

enum class eStartUp { Running, AlreadyRunning, Failed };

// Start-up: from the single-instance check to the shown main frame, filling
// App(). Returns Running when the event loop should take over.
eStartUp SubMain();
// Creates the shared objects and reads the settings that start-up keeps copies of.
void LoadSettings(clsSettings& settings);
// Shut-down: saves the settings and layout, unloads the windows and releases
// the shared objects. Every step runs, whatever an earlier one did.
void CloseUp();
// A close of the frame asked for by the window system while long work runs
// (a print): the work ends after the step in hand, as for a close signal;
// then the frame closes as closing its window does, with its questions.
void CloseAfterWork(mdfMain* frame);

} // namespace Global
