#pragma once
// What a help window shows: the pages' titles and index entries, in the
// order of the contents, and the text of a page by its context number.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

struct HelpTopic {
    qint32 Context;
    QString Title;
    QString Keywords;   // index entries, separated by ";"
};

struct HelpBook {
    QList<HelpTopic> Topics;
    // The page of a context number as HTML; empty when there is none.
    std::function<QString(qint32)> Html;
};
