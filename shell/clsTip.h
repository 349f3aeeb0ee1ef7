#pragma once
// The five first-use tips: what to do next after creating a workspace, a
// data-object library, a template library, a data object or a template. Each
// tip is on until the user turns it off; its flag lives only in the settings
// (section "TIPS", the tip's name as key). The tip dialog also shows any
// message in its style (ShowTipMsg).

#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>

struct SettingKey;

class clsTip {
public:
    static constexpr qint32 Count = 5;

    // Turns every tip on or off.
    void ResetTips(bool flag);
    // True when every tip is on.
    bool ShowAllTips();
    // Shows tip n (1 to 5) if it is on; its check box turns it off for good.
    void ShowTip(qint32 n);
    // Shows a message in the tip dialog, without the check box.
    void ShowTipMsg(const QString& caption, const QString& header, const QString& message);

    // The tip's name (its settings key and the start of the dialog's caption)
    // and its message; n outside 1 to 5 raises 9.
    static QString Name(qint32 n);
    static QString Message(qint32 n);

private:
    static const SettingKey& Row(qint32 n);
    // The tip's flag; a stored text that is no flag counts as off, and is
    // reported under reportAs the first time only.
    bool IsOn(qint32 n, const QString& reportAs);

    QSet<qint32> m_reported;
};
