#pragma once
// A flat button with a small picture and a caption on a plain background.
// The picture changes while the pointer is over the button (highlight),
// while it is pressed (down) and while it is disabled; the character after
// an "&" is underlined and is the access key; the caption is framed while the
// button has the focus; Space presses and releases it like the mouse. The
// pictures are drawn with the mask colour transparent.

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <functional>

class KTHighlightOpt : public QAbstractButton {
    Q_OBJECT
public:
    explicit KTHighlightOpt(QWidget* parent = nullptr);

    // A null picture puts the default back: a knob on red, 18 x 16.
    QImage Picture() const { return m_picture; }
    void setPicture(const QImage& picture = {});
    QImage PictureHighLight() const { return m_pictureHighLight; }
    void setPictureHighLight(const QImage& picture = {});
    QImage PictureDown() const { return m_pictureDown; }
    void setPictureDown(const QImage& picture = {});
    QImage PictureDisabled() const { return m_pictureDisabled; }
    void setPictureDisabled(const QImage& picture = {});

    // Changing the caption changes the access key with it: none when the
    // caption has no "&" before a character.
    QString Caption() const { return text(); }
    void setCaption(const QString& caption);

    void setBackColor(const QColor& color);
    // The caption's colour while enabled; disabled, the caption is grey, and
    // this still reads the colour last set.
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);
    void setMaskColor(const QColor& color);
    // "MenuPopup" when the pointer comes onto the button, "MenuCommand" on a click.
    bool PlaySounds() const { return m_playSounds; }
    void setPlaySounds(bool on) { m_playSounds = on; }

    // The pointer is over the button; the focus frame is drawn.
    bool Hover() const { return m_bHover; }
    bool FocusShown() const { return m_bFocus; }

    // Plays a system sound by its event name; none is set by default.
    using SoundPlayer = std::function<void(const QString& eventName)>;
    static void SetSoundPlayer(SoundPlayer player);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void SetHover(bool on);
    void Play(const QString& eventName) const;
    // The caption as printed: mnemonic "&"s left out.
    QString PrintedCaption() const;

    QImage m_picture, m_pictureHighLight, m_pictureDown, m_pictureDisabled;
    QColor m_backColor, m_foreColor, m_maskColor;
    bool m_playSounds = false;
    bool m_bHover = false;
    bool m_bFocus = false;
};
