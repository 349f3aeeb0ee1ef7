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
//
// Several starts may share one data folder (two sessions, or two users, each
// with a runtime folder of its own, so that the lock that keeps a second copy
// of the program out keeps neither out). A start makes the copy only while it
// holds an advisory lock (flock) on a file beside the copy's place
// (".examples.lock"), which the system drops when that start ends, however it
// ends, and which the holder removes as it lets go. A start that finds the
// lock held leaves the copy to the start that holds it; only the holder
// removes what starts ended midway left, so a copy another start is still
// making is never taken from under it. Where nothing can be locked (a file
// system without locks), the copy is still made, and what is left beside
// stays.

#include <QString>

#include <memory>

class clsRegSettings;

class clsExamplesCopy {
public:
    enum class eResult {
        Made,         // the copy was made
        Kept,         // a folder is at the copy's place (a copy, or the user's): left as it is
        NotAFolder,   // something that is no folder is there (a file, a link that leads nowhere): left as it is
        Busy,         // another start is making the copy now
    };

    // Copies the folder `from` (every file, its bytes kept, and the folders
    // in it) to `to`, unless something is at `to` already or another start is
    // making the copy. A folder left beside `to` by a copy that was ended
    // midway is removed first. A copy that cannot be made raises 75, naming
    // `to` and the reason, and leaves nothing at `to` nor beside it.
    static eResult MakeOnce(const QString& from, const QString& to);

    // The start-up's part: makes the copy, and where none is there and none
    // can be made, says why once: a reason already said (kept in the
    // settings) is not said again until a copy has been there in between or
    // the reason changes. A failure is reported as start-up failures are
    // (75, logged); something else at the copy's place is an information.
    static void AtStart(const QString& from, const QString& to, const std::shared_ptr<clsRegSettings>& store);

    // The name a copy under way has beside `to` begins with this.
    static QString UnfinishedPrefix(const QString& to);
    // The file a start making the copy holds locked, beside `to`.
    static QString LockPath(const QString& to);
};
