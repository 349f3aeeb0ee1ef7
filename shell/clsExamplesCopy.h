#pragma once
// The user's own copy of the examples that come with the program, as desktop
// programs give their users their samples: made once, whole, in the data
// folder, and from then on the user's to open and change. The program's own
// examples are only read.
//
// The copy is made in a folder of its own beside its place and takes that
// place by a rename only once every file is in it and on disk, so a start
// ended midway never leaves half a copy under the copy's name. Whatever is at
// that place already (a copy the user changed, emptied or moved a link into)
// is never written over.

#include <QString>

class clsExamplesCopy {
public:
    enum class eResult { Made, Kept };

    // Copies the folder `from` (every file, its bytes kept, and the folders
    // in it) to `to`, unless something is at `to` already: Kept then. A
    // folder left beside `to` by a copy that was ended midway is removed
    // first. A copy that cannot be made raises 75, naming `to` and the
    // reason, and leaves nothing at `to` nor beside it.
    static eResult MakeOnce(const QString& from, const QString& to);

    // The name a copy under way has beside `to` begins with this.
    static QString UnfinishedPrefix(const QString& to);
};
