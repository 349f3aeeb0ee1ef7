#pragma once
// The program's globals: the shared objects made at start-up and released at
// shut-down, the workspace state, the copies of settings, and the start-up and
// shut-down sequences themselves.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <memory>

class QLockFile;
class clsLockWindow;
class clsRegSettings;
class colTmplLibs;
class colVexaLibs;
class mdcCodeGen;
class mdfMain;

namespace Global {

// Shared objects.
inline std::shared_ptr<clsRegSettings> RegSettings;
inline std::shared_ptr<clsLockWindow> WindowLock;
inline std::shared_ptr<colTmplLibs> TmplLibs;
inline std::shared_ptr<colVexaLibs> VexaLibs;

// The two windows that live from start-up to shut-down.
inline QPointer<mdfMain> MainForm;
inline QPointer<mdcCodeGen> Explorer;

// Workspace state and flags.
inline QString WorkspaceFile;
inline bool WorkspaceDirty = false;
inline bool WorkspaceDocked = false;
inline bool CancelClose = false;
inline bool IgnoreToolClick = false;
inline bool Generating = false;
inline qint16 PopUpMenuKind = 0;

// Folders first offered by the dialogs.
inline QString WorkspaceDir, VexaDir, TmplDir, AccessDir, CodeDir;

// Copies of settings.
inline bool ReOpenWorkspace = false;
inline QFont NormalTextFont, SFTextFont;
inline qint32 NormalTextColor = 0, SFTextColor = 0;   // colour numbers as stored
inline bool OutputWindow = true, OutputClipboard = false, OutputFile = false;
inline qint32 MaxCodeWindows = 50;
inline QString ToolbarLayoutFile;
inline QString HelpFile;

// Screen metrics.
inline qint32 TwipsPerPixelX = 15, TwipsPerPixelY = 15;
inline qint32 ScrollBarAllowance = 0;
inline qint32 CaptionHeight = 0;

int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
qint32 PixelsToTwipsX(int pixels);
qint32 PixelsToTwipsY(int pixels);

// A stored colour number (&H80000008 and the like for system colours, else
// blue-green-red) as a colour.
QColor ColorOf(qint32 stored);

// Where the lock that keeps a second copy out lies: the user's runtime folder.
QString InstanceLockPath();

enum class eStartUp { Running, AlreadyRunning, Failed };

// Start-up: from the single-instance check to the shown main frame. Returns
// Running when the event loop should take over.
eStartUp SubMain();
void LoadSettings();
// Shut-down: saves the settings and layout, unloads the windows, releases
// the shared objects and ends the event loop. Every step runs, whatever an
// earlier one did.
void CloseUp();
// Frees what start-up made without saving anything: the end of a failed start.
void Abandon();

} // namespace Global
