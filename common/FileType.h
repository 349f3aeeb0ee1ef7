#pragma once
// The kinds of file the program opens, as the recent files and the workspace
// entries store them.

#include <QtGlobal>

enum eFileType : qint32 { ftAccessDB = 0, ftVexaLib = 1, ftODBCDB = 2, ftTmplLib = 3, ftWorkspace = 4 };
