/*
 * Builds file names for saving: the name is cut first, then cleaned, which can only shorten it;
 * the folder is joined uncleaned.
 */
#include "LibraryFileNames.h"

#include "TextLimit.h"

QString CleanFileName(const QString& s) {
    static const QString forbidden = QStringLiteral("<>\\/:\"?|*");
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!forbidden.contains(c))
            out += c;
    return out;
}

QString DefaultSaveFileName(const QString& initDir, const QString& name, const QString& ext,
                            const QString& suffix) {
    // 250 leaves room for "/" and a four-character extension: a folder of 20 and the suffix " (2)"
    // leave 226, and 20+1+226+4+4 = 255.
    const QString cut = TextLimit::Head(name, 250 - initDir.size() - suffix.size());   // never half a character
    const QString file = CleanFileName(cut + suffix + ext);
    if (initDir.isEmpty())
        return file;
    return initDir + u'/' + file;
}

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}
