#pragma once
// The settings file's INI text, read and written as texts only.
//
// The file is the one QSettings' own INI format reads and writes, and it
// reads and writes the same way for every text: sections, "%XX" and "%UXXXX"
// in names, "\" escapes, quotes, a comma's list (read back joined by ", "),
// "@@" for a leading "@", "@String(...)" for a text holding a null.
//
// What the INI format reads as a value of another type is not decoded: the
// program writes texts only, and "@Variant(...)" takes lengths and types from
// the file that can ask for gigabytes. Such a value, "@Invalid()", and a
// list holding one read as absent; a settings reading gives its default, and
// the next save leaves them out. Lines that are neither a section, a key nor
// a comment are passed over, so that a save keeps the rest of the file.
//
// Bytes of a name or value that are not UTF-8 (a path in another encoding)
// read as halves of surrogate pairs, 0xDC00 + the byte, and are written back
// as the bytes they were, so that a save keeps them; any other half of a pair
// alone is written as its "\x" escape, which reads back as it.

#include <QSettings>

namespace SettingsIni {

// The INI format registered with these two; QSettings finds its files where
// it finds those of QSettings::IniFormat.
QSettings::Format Format();

bool Read(QIODevice& device, QSettings::SettingsMap& map);
bool Write(QIODevice& device, const QSettings::SettingsMap& map);

// One value's text as the INI format unescapes it; a list is joined by ", ".
// False when the value is absent or of another type.
bool ValueText(QByteArrayView raw, QString& text);

} // namespace SettingsIni
