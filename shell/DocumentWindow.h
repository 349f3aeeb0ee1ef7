#pragma once
// What the frame and the commands need of the windows in the documents area,
// without their headers: each window sets the frame's tools for itself, and
// the data-object and template editors answer for their item.

#include "clsFocus.h"

#include <QString>
#include <QtGlobal>

// What a save prompt came to: the message box's answers (Yes saved, No
// discarded, Cancel or a save that failed), or Clean when nothing needed saving.
enum class eCheckDirty : qint32 { Clean = 0, Cancelled = 2, Saved = 6, Discarded = 7 };

// A window that sets the frame's tools for itself when it becomes active:
// the explorer, the editors and the generated-code window.
class ToolStateWindow {
public:
    virtual void ToolBarStatus() = 0;
    // The window has become the one the commands act on: the documents area
    // activated it, or the keys came back into it while it stayed the active
    // window. Its tools, and whatever else its activation sets, apply again.
    virtual void Form_Activate() { ToolBarStatus(); }
    // Which window of the documents area it is, for the commands' routing: the
    // editors and the code window say so; the explorer is none of them.
    virtual eFocusWindow DocumentKind() const { return eFocusWindow::None; }

protected:
    ~ToolStateWindow() = default;
};

// A data-object or template editor as the commands see it.
class DocumentWindow : public ToolStateWindow {
public:
    // Its library's name and its data object's or template's name.
    virtual QString LibraryName() const = 0;
    virtual QString ItemName() const = 0;
    // Whether it has unsaved changes.
    virtual bool Dirty() const = 0;
    // Saves its item; false when it was not saved.
    virtual bool Save() = 0;
    virtual void SaveItemAs() = 0;
    virtual void RemoveItem() = 0;
    // The data-object editor shows its data object's properties; a template has none.
    virtual void ShowProperties() {}

protected:
    ~DocumentWindow() = default;
};

// A template editor as the Options dialog sees it when the fonts change.
class FontedWindow {
public:
    virtual void InitFonts() = 0;
    virtual qint32 TextLength() const = 0;
    virtual void ColorCode(qint32 nStart, qint32 nStop) = 0;
    virtual bool Dirty() const = 0;
    virtual void setDirty(bool on) = 0;

protected:
    ~FontedWindow() = default;
};
