#pragma once
// The product's logo, drawn at the size asked for: the welcome screen's and
// the About box's picture.

#include <QPixmap>
#include <QSize>

QPixmap ProductLogo(const QSize& size);
