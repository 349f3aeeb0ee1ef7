#pragma once
// An access key (Alt and a caption's underlined letter) clicks its button as
// the key is taken. Qt's own click shows the button down for a tenth of a
// second first, and a key typed within it was taken before the click: Alt+F
// then Enter at once pressed OK with the "File Name" box not yet changed.
// The program's state installs one on the application for its whole life.

#include <QObject>

class clsAccessKeyClick : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
