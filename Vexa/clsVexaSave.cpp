#include "clsVexa.h"

// Writing the item file arrives with the data-object files.
bool clsVexa::Save() { return false; }
