#pragma once
// Which open library or item uses a file. The program knows what is open and
// answers; a save that asks the user for a file neither offers nor takes one
// that another library or item uses, so that no save writes over another's
// file.

#include <QString>
#include <functional>

// The owner of the file as a message names it ("Template Library 'Omega'"),
// or empty when nothing open uses it.
using FileOwnerLookup = std::function<QString(const QString& path)>;
// Replaces how owners are found; an empty lookup finds none.
void SetFileOwnerLookup(FileOwnerLookup lookup);
QString FileOwner(const QString& path);

// Why a save must not take the file: "'<path>' is already used by <owner>.
// Please choose another file.", or empty when it may.
QString FileInUse(const QString& path);

// Whether two paths name one file: compared absolute and clean, through
// symbolic links where the folders exist. A blank path names none.
bool SameFile(const QString& a, const QString& b);
