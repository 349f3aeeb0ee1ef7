#pragma once
// Our own RTF writer for the clipboard's rich form: runs of text with their
// font (name, size, bold, italic, underline, strikethrough) and colour; tabs
// and line breaks (CR LF, CR or LF) become \tab and \par. Everything beyond
// ASCII goes as \uN with "?" for readers without Unicode.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

struct RtfRun {
    QString Text;
    QFont Font;
    QColor Color;
};

QByteArray WriteRtf(const QList<RtfRun>& runs);
