#pragma once
// The code writer: expands one template against one data object with a
// smart-field catalogue and returns the generated text. It only reads what it
// is given.

#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>

class clsTmpl;
class clsVexa;
class colSFs;

class clsGenCode {
public:
    clsGenCode();

    QString UserName() const { return m_userName; }
    void setUserName(const QString& NewUserName) { m_userName = NewUserName; }

    QString GenCode(const colSFs& CSFs, const clsVexa& oVexa, const clsTmpl& oTmpl) const;
    // The same, with the road the generation took: the one pass, or step by
    // step (tests check that the one pass is taken).
    struct Written {
        QString Text;
        bool OnePass = false;
    };
    Written Write(const colSFs& CSFs, const clsVexa& oVexa, const clsTmpl& oTmpl) const;

    // "%DATE%" is today's date in the locale's short format; tests fix both.
    void setClock(std::function<QDate()> today) { m_today = std::move(today); }
    void setLocale(const QLocale& locale) { m_locale = locale; }

    // Loop items between the first and the last are written from a plan of
    // their body; off, every item goes through each step (tests compare the two).
    void setUsePlans(bool on) { m_usePlans = on; }

private:
    void FirstPass(QString& text, QString& spare, const colSFs& CSFs, const clsVexa& oVexa) const;
    static void FinalPass(QString& text, QString& spare, const colSFs& CSFs);

    QString m_userName;
    std::function<QDate()> m_today;
    QLocale m_locale;
    bool m_usePlans = true;
};
