#include "clsTmpl.h"

// Writing the item file arrives with the template files.
bool clsTmpl::Save() { return false; }
