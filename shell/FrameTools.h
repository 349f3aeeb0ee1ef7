#pragma once
// The main frame's command tools as the windows' tool-state routines set them.
// None of these fails without a main frame (a window made on its own).

#include "TRDunmere.h"
#include "TRTool.h"
#include "clsApp.h"
#include "mdfMain.h"

#include <QString>

namespace FrameTools {

inline mdfMain* Frame() {
    try {
        return App().MainForm;
    } catch (...) {
        return nullptr;
    }
}

inline TRTool* ToolOf(const char* id) {
    mdfMain* frame = Frame();
    return frame && frame->tlbCodeGen ? frame->tlbCodeGen->Tool(QString::fromLatin1(id)) : nullptr;
}

inline void Enable(const char* id, bool on) {
    if (TRTool* t = ToolOf(id))
        t->setEnabled(on);
}

// Switches the bars' drawing off for a batch of tool changes, on again after it.
class RedrawOff {
public:
    RedrawOff() : m_bars(Frame() ? Frame()->tlbCodeGen : nullptr) {
        if (m_bars)
            m_bars->setRedraw(false);
    }
    ~RedrawOff() {
        if (m_bars)
            m_bars->setRedraw(true);
    }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    TRDunmere* m_bars;
};

} // namespace FrameTools
