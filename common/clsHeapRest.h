#pragma once
// Memory that the program's work frees is kept while more work follows, and
// given back to the system once the program rests. A generation of a big data
// object frees tens of megabytes; were they given back at once, as the
// allocator does by itself, the next generation would be handed every page
// anew by the system, which on a busy machine costs more than the work. So the
// allocator keeps what is freed (Keep, which the program asks for at its
// start), and a few seconds after the last busy pointer has gone (WorkDone)
// it all goes back (Trim): at rest the program holds what it would hold
// without keeping.

class clsHeapRest {
public:
    // Freed memory stays with the program: the allocator no longer trims its
    // heaps by itself, and maps only very big blocks (over 32 MB) apart. For
    // the whole process, from the first call on.
    static void Keep();
    // Work under the busy pointer has ended, on the application's thread:
    // the memory goes back once no more has come for the rest's length.
    // Without an application object (no event loop to wait in), at once.
    static void WorkDone();
    // Gives back what is free now.
    static void Trim();

    static constexpr int kRestMs = 3000;
    // How long the rest lasts (kRestMs unless set; tests shorten it).
    static void SetRestMs(int ms);
    static int RestMs();
};
