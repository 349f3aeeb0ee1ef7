#pragma once
// The program's per-user data folder: where "error.log", "sf.qms", the toolbar
// layout and the Data, Templates and Code folders live. QUILLMAKER_DATA_DIR
// overrides it (tests give every run a folder of its own).

#include <QString>

namespace AppPaths {
QString DataFolder();     // created when missing; no trailing "/"
QString ErrorLogPath();   // DataFolder() + "/error.log"
QString PluginFolder();   // where the schema-reader plugins are loaded from
// The examples that come with the program, which it never writes to (found
// as the plugins are: QUILLMAKER_EXAMPLES_DIR, else the sources' examples for
// a program run from its build tree, else "../examples" beside the program's
// folder, else, neither being there, the sources' examples by the name they
// had when the program was built); and the user's own copy of them,
// DataFolder() + "/examples", which the first start makes.
QString ExamplesFolder();
QString UserExamplesFolder();
} // namespace AppPaths
