#pragma once
// Memory that the program's work frees is kept while more work follows, and
// given back to the system once the program rests. A generation of a big data
// object frees tens of megabytes; were they given back at once, as the
// allocator does by itself, the next generation would be handed every page
// anew by the system, which on a busy machine costs more than the work. So the
// allocator keeps what is freed (Keep), and a few seconds after the last busy
// pointer has gone (WorkDone) it all goes back (Trim): at rest the program
// holds what it would hold without keeping.

class clsHeapRest {
public:
    // Freed memory stays with the program: the allocator no longer trims its
    // heaps by itself, and maps only very big blocks (over 32 MB) apart. For
    // the whole process, from the first call on; the code writer asks for it.
    static void Keep();
    // Work under the busy pointer has ended: the memory goes back once no more
    // has come for kRestMs. From any thread; without an event loop to wait in
    // (no application object), at once.
    static void WorkDone();
    // Gives back what is free now.
    static void Trim();
    // How many times Trim has run (for the tests of the rest).
    static int Trims();

    static constexpr int kRestMs = 3000;
};
