#include "clsSFColouring.h"

#include "LogError.h"
#include "clsLockWindow.h"
#include "clsRichTextBox.h"
#include "colSFs.h"

eLineMark LineMarkForKeyPress(char32_t keyAscii) {
    if (keyAscii == 8 || keyAscii == 9 || (keyAscii >= 32 && keyAscii <= 127))
        return eLineMark::Mark;
    return eLineMark::None;
}

eLineMark LineMarkForKeyDown(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Delete: return eLineMark::Mark;
    case Qt::Key_Down: case Qt::Key_Up: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_PageDown: case Qt::Key_PageUp:
        return eLineMark::CaretLine;
    default: return eLineMark::None;
    }
}

// HoldEditStatus on for the guard's life, off after it whatever it was before.
class clsSFColouring::Hold {
public:
    explicit Hold(const std::function<void(bool)>& hold) : m_hold(hold) {
        if (m_hold)
            m_hold(true);
    }
    ~Hold() {
        if (m_hold)
            m_hold(false);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    const std::function<void(bool)>& m_hold;
};

clsSFColouring::clsSFColouring(clsRichTextBox* box, SFStyles styles) : m_box(box), m_styles(std::move(styles)) {}

void clsSFColouring::ColorCode(qint32 nStart, qint32 nStop) {
    const Hold hold(m_hold);
    try {
        if (m_box)
            General::HighLightSF(*m_box, m_sfs.get(), nStart, nStop, m_styles);
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_ColorCode"));
    }
}

void clsSFColouring::ColorCodePaste(const QString& sClipText) {
    const Hold hold(m_hold);
    try {
        if (!m_box)
            return;
        clsRichTextBox& box = *m_box;
        const qint32 p = box.SelStart();
        box.setSelText(sClipText);
        // The box may have turned lone line feeds into CR LF: measure what went in.
        const qint32 pastedEnd = box.SelStart();
        const qint32 start = box.LineIndex(box.LineFromChar(p));
        qint32 end = box.LineIndex(box.LineFromChar(pastedEnd) + 1);
        if (end < 0)
            end = box.TextLength();
        General::HighLightSF(box, m_sfs.get(), start, end, m_styles);
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_ColorCodePaste"));
    }
}

void clsSFColouring::HighLightLine(bool bUseStartPos) {
    if (!m_lineChanged || !m_box)
        return;
    const Hold hold(m_hold);
    try {
        clsRichTextBox& box = *m_box;
        const qint32 selStart = box.SelStart();
        const qint32 selLength = box.SelLength();
        const clsLockWindow lock(box.Window());
        const qint32 pos = bUseStartPos ? m_linePos : selStart;
        const qint32 start = box.LineIndex(box.LineFromChar(pos));
        const qint32 length = box.LineLength(pos);
        box.setSelStart(start);
        box.setSelLength(length);
        General::SetSelFont(box, m_styles.NormalColor, m_styles.NormalFont);
        box.setSelLength(0);
        General::HighLightSF(box, m_sfs.get(), start, start + length, m_styles);
        m_lineChanged = false;
        box.setSelStart(selStart);
        box.setSelLength(selLength);
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_HighLightLine"));
    }
}

void clsSFColouring::MarkEdit() {
    if (!m_box)
        return;
    m_lineChanged = true;
    m_linePos = m_box->SelStart();
    if (m_box->SelColor() != m_styles.NormalColor)
        General::SetSelFont(*m_box, m_styles.NormalColor, m_styles.NormalFont);
}
