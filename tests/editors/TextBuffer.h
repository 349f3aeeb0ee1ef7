#pragma once
// A box without a window: text and selection in memory. Like the rich text
// box it keeps every line break as CR LF and tells of each change.

#include "TextRanges.h"
#include "clsTextBox.h"

class TextBuffer : public clsTextBox {
public:
    explicit TextBuffer(const QString& text = {}) { setText(text); }

    QString Text() const override { return m_text; }
    void setText(const QString& text) override {
        const QString before = m_text;
        m_text = TextRanges::NormaliseBreaks(text);
        m_start = m_length = 0;
        ReportChange(0, before, m_text);
    }
    qint32 SelStart() const override { return m_start; }
    void setSelStart(qint32 pos) override {
        m_start = qBound(0, pos, static_cast<qint32>(m_text.size()));
        m_length = 0;
    }
    qint32 SelLength() const override { return m_length; }
    void setSelLength(qint32 length) override { m_length = qBound(0, length, static_cast<qint32>(m_text.size()) - m_start); }
    QString SelText() const override { return m_text.mid(m_start, m_length); }
    void setSelText(const QString& text) override {
        const QString t = TextRanges::NormaliseBreaks(text);
        const QString removed = SelText();
        const qint32 at = m_start;
        m_text.replace(m_start, m_length, t);
        m_start += static_cast<qint32>(t.size());
        m_length = 0;
        ReportChange(at, removed, t);
    }

private:
    QString m_text;
    qint32 m_start = 0, m_length = 0;
};
