/*
 * Clears this thread's work count, then passes the beat to clsPulse.
 */
#include "GenBeat.h"

#include "clsPulse.h"

void GenBeat::Beat() {
    t_work = 0;
    clsPulse::Beat();
}
