// The smart-field reference in docs/ and the delivered catalogue stay in step:
// every built-in smart field is listed once, with the text the catalogue keeps
// for it, and the reference names no smart field that the catalogue lacks.

#include "OstrevinFixture.h"
#include "clsTmplLib.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

QString ReadDoc() {
    QFile doc(QStringLiteral(QM_SMART_FIELDS_DOC));
    EXPECT_TRUE(doc.open(QIODevice::ReadOnly)) << QM_SMART_FIELDS_DOC;
    return QString::fromUtf8(doc.readAll());
}

} // namespace

class SmartFieldsDoc : public OstrevinFixture {};

TEST_F(SmartFieldsDoc, ListsEveryBuiltInSmartFieldWithItsCatalogueText) {
    clsTmplLib lib;
    lib.InitLib();
    QMap<QString, QString> catalogue;
    for (const auto& sf : *lib.SFs())
        catalogue.insert(sf->Name(), sf->Help());
    ASSERT_FALSE(catalogue.isEmpty());

    const QString doc = ReadDoc();
    // A table row: | `%NAME%` | what it gives |
    const QRegularExpression row(QStringLiteral("^\\| `(%[^`]+%)` \\| (.*) \\|$"),
                                 QRegularExpression::MultilineOption);
    QMap<QString, int> listed;
    for (const QRegularExpressionMatch& m : row.globalMatch(doc)) {
        const QString name = m.captured(1);
        ++listed[name];
        ASSERT_TRUE(catalogue.contains(name)) << "the reference lists " << name.toStdString()
                                              << ", which the catalogue does not hold";
        EXPECT_EQ(m.captured(2), catalogue.value(name)) << name.toStdString();
    }
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it)
        EXPECT_EQ(listed.value(it.key()), 1) << it.key().toStdString() << " is listed this many times";

    // The examples use only smart fields that exist.
    const QRegularExpression token(QStringLiteral("%[A-Z0-9_/]+%"));
    for (const QRegularExpressionMatch& m : token.globalMatch(doc))
        EXPECT_TRUE(catalogue.contains(m.captured())) << m.captured().toStdString();
}
