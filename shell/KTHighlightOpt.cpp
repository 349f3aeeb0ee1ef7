/*
 * Button behaviour comes from QAbstractButton; the code here adds hover, focus, sounds and the
 * look. Mouse and focus events do no drawing: they set m_bHover or m_bFocus and ask for a repaint,
 * and paintEvent then picks the picture, text colour and frame from those flags together with
 * isDown() and isEnabled(). The caption lives in the base class's text(), and PrintedCaption
 * supplies the measured form of it. sizeHint and paintEvent must agree on the same offsets, or the
 * text no longer fits the size asked for.
 */
#include "KTHighlightOpt.h"

#include "clsPaint.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <cmath>

namespace {
// The order is the index into the knob colours in DefaultPicture, so the two must change together.
enum class ePicture { Normal, HighLight, Down, Disabled };

// A knob on pure red, the mask colour the defaults are made for.
QImage DefaultPicture(ePicture kind) {
    static const QRgb knob[] = {qRgb(0, 0, 128), qRgb(0, 64, 255), qRgb(128, 170, 255), qRgb(128, 128, 128)};
    QImage img(18, 16, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 0));
    QPainter p(&img);
    // With no pen and antialiasing left off, a pixel is either pure red or the knob's colour.
    // Blended edge pixels would differ from the mask colour and show as a reddish rim.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(knob[static_cast<int>(kind)]));
    p.drawEllipse(QRect(3, 2, 12, 12));
    return img;
}

// One player serves all buttons. As a function-local static it is built on first use, so it can be
// set before any button exists.
KTHighlightOpt::SoundPlayer& Player() {
    static KTHighlightOpt::SoundPlayer player;
    return player;
}

constexpr int kPictureLeft = 6;
} // namespace

// The tooltip colours are copied from the palette here; a later palette change does not alter
// them.
KTHighlightOpt::KTHighlightOpt(QWidget* parent)
    : QAbstractButton(parent),
      m_picture(DefaultPicture(ePicture::Normal)),
      m_pictureHighLight(DefaultPicture(ePicture::HighLight)),
      m_pictureDown(DefaultPicture(ePicture::Down)),
      m_pictureDisabled(DefaultPicture(ePicture::Disabled)),
      m_backColor(palette().color(QPalette::ToolTipBase)),
      m_foreColor(palette().color(QPalette::ToolTipText)),
      m_maskColor(Qt::red) {
    // Without tracking, moves arrive only while a mouse button is held, and SetHover could not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Hooked to the signal rather than to a mouse event, so Space and the access key sound too.
    connect(this, &QAbstractButton::clicked, this, [this] { Play(QStringLiteral("MenuCommand")); });
}

void KTHighlightOpt::SetSoundPlayer(SoundPlayer player) { Player() = std::move(player); }

void KTHighlightOpt::Play(const QString& eventName) const {
    if (m_playSounds && Player())
        Player()(eventName);
}

// The normal picture alone fixes the button's size and where the caption starts, whichever picture
// is shown, hence the new geometry here.
void KTHighlightOpt::setPicture(const QImage& picture) {
    m_picture = picture.isNull() ? DefaultPicture(ePicture::Normal) : picture;
    updateGeometry();
    update();
}

void KTHighlightOpt::setPictureHighLight(const QImage& picture) {
    m_pictureHighLight = picture.isNull() ? DefaultPicture(ePicture::HighLight) : picture;
}

void KTHighlightOpt::setPictureDown(const QImage& picture) {
    m_pictureDown = picture.isNull() ? DefaultPicture(ePicture::Down) : picture;
}

void KTHighlightOpt::setPictureDisabled(const QImage& picture) {
    m_pictureDisabled = picture.isNull() ? DefaultPicture(ePicture::Disabled) : picture;
}

void KTHighlightOpt::setCaption(const QString& caption) {
    // QAbstractButton takes the access key from the caption, and clears it
    // when the new caption has none.
    setText(caption);
    updateGeometry();
    update();
}

void KTHighlightOpt::setBackColor(const QColor& color) {
    m_backColor = color;
    update();
}

void KTHighlightOpt::setForeColor(const QColor& color) {
    m_foreColor = color;
    update();
}

void KTHighlightOpt::setMaskColor(const QColor& color) {
    m_maskColor = color;
    update();
}

// A doubled "&" gives one and a single one is dropped, also at the end: "Save && E&xit" becomes
// "Save & Exit".
QString KTHighlightOpt::PrintedCaption() const {
    QString out;
    const QString caption = text();
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

// With the default 18 x 16 picture the width is 18 + 6 + 4 + text + 6, and the height is at least
// 22.
QSize KTHighlightOpt::sizeHint() const {
    const QFontMetrics fm(font());
    return {m_picture.width() + kPictureLeft + 4 + fm.horizontalAdvance(PrintedCaption()) + 6,
            qMax(m_picture.height(), fm.height()) + 6};
}

bool KTHighlightOpt::hitButton(const QPoint& pos) const {
    // The right and bottom edges count as on the button.
    return pos.x() >= 0 && pos.y() >= 0 && pos.x() <= width() && pos.y() <= height();
}

// Called on every mouse move, so the early return is what limits the sound to once per arrival.
void KTHighlightOpt::SetHover(bool on) {
    if (on == m_bHover)
        return;
    m_bHover = on;
    if (on)
        Play(QStringLiteral("MenuPopup"));
    update();
}

void KTHighlightOpt::enterEvent(QEnterEvent* event) {
    SetHover(hitButton(event->position().toPoint()));
    QAbstractButton::enterEvent(event);
}

void KTHighlightOpt::leaveEvent(QEvent* event) {
    // While the button is held the moves still arrive here and decide.
    if (!isDown())
        SetHover(false);
    QAbstractButton::leaveEvent(event);
}

void KTHighlightOpt::mouseMoveEvent(QMouseEvent* event) {
    SetHover(hitButton(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void KTHighlightOpt::focusInEvent(QFocusEvent* event) {
    m_bFocus = true;
    update();
    QAbstractButton::focusInEvent(event);
}

void KTHighlightOpt::focusOutEvent(QFocusEvent* event) {
    m_bFocus = false;
    // Cleared directly, not through SetHover; if the pointer is still over the button, the next
    // move turns hover on again, with its sound.
    m_bHover = false;
    update();
    QAbstractButton::focusOutEvent(event);
}

void KTHighlightOpt::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.fillRect(rect(), m_backColor);

    // Pressed (by mouse over the button, or by Space), hovered, plain, disabled.
    const QImage& shown = !isEnabled() ? m_pictureDisabled
                          : isDown()   ? m_pictureDown
                          : m_bHover   ? m_pictureHighLight
                                       : m_picture;
    // Centred by the normal picture's height, so the top edge stays put when the state changes.
    // Halves go to the even number: height 21 with a 16-pixel picture gives 2.5, so 2.
    const int top = static_cast<int>(std::nearbyint((height() - m_picture.height()) / 2.0));
    clsPaint::PaintTransparentPic(p, kPictureLeft, top, shown.width(), shown.height(), shown, 0, 0, m_maskColor);

    const QFontMetrics fm(font());
    const int textLeft = m_picture.width() + kPictureLeft + 4;
    p.setFont(font());
    p.setPen(isEnabled() ? m_foreColor : palette().color(QPalette::Disabled, QPalette::WindowText));
    // The raw text goes in, since the mnemonic flag itself removes the "&" and underlines the next
    // character.
    p.drawText(QRect(textLeft, 0, width() - textLeft, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
               text());

    if (m_bFocus) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        // Two pixels left of the text: with an 18-pixel picture the frame starts at 26 and the
        // text at 28. The extra 3 in the width leaves one pixel on the right.
        const int left = m_picture.width() + 4 + 4;
        const int textTop = (height() - fm.height()) / 2 - 1;
        opt.rect = QRect(left, textTop, fm.horizontalAdvance(PrintedCaption()) + 3, fm.height() + 3);
        opt.backgroundColor = m_backColor;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
}
