// Random token soup and random names: every generation ends, and the items
// written from a plan equal the items written step by step.
#include "GenHelper.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// Glues random pieces into templates and names, generates each template with plans and without,
// and requires equal texts; what the text should be is not checked. Pieces supplies whole tokens,
// tokens in another letter case and halves such as %FLD_ and NAME%, which join into a token when
// Soup happens to put them side by side.
QStringList Pieces() {
    QStringList p = BuiltInSmartFieldNames();
    p << "%VB_TYPE%" << "%vb_type%" << "%fld_name%" << "%Table_Name%" << "%" << "%%" << "%FLD_" << "NAME%"
      << "%TABLE_" << "," << ", " << " " << "  " << "\r\n" << "\t" << "AND " << "or " << "AND @" << "@" << "& \",\""
      << "\"" << "x" << "_" << "Größe" << "(" << ")" << "=" << ">=" << "'" << "id" << "Unit Price";
    return p;
}

// The + 1 makes maxPieces itself possible, and zero pieces give an empty string.
QString Soup(QRandomGenerator& rng, const QStringList& pieces, int maxPieces) {
    QString s;
    const int n = int(rng.bounded(maxPieces + 1));
    for (int i = 0; i < n; ++i)
        s += pieces[int(rng.bounded(pieces.size()))];
    return s;
}

TEST(TokenSoup, EveryGenerationEndsAndPlansChangeNothing) {
    const QStringList pieces = Pieces();
    QRandomGenerator rng(20240307);
    // The translation of bit is itself a token, so a replacement can put %FLD_NAME% back into the
    // text being worked on.
    auto sfs = CatalogueWithCustom("%VB_TYPE%", {{"int:", "Long"}, {"varchar(#):", "String * #"}, {"bit:", "%FLD_NAME%"}});
    const char* types[] = {"int", "varchar", "bit", "", "nvarchar", "identity"};
    for (int round = 0; round < 1500; ++round) {
        std::vector<FldSpec> flds;
        const int nf = int(rng.bounded(7));
        for (int i = 0; i < nf; ++i) {
            FldSpec f{Soup(rng, pieces, 2), Soup(rng, pieces, 1), types[rng.bounded(6)], QString::number(rng.bounded(60))};
            f.pk = rng.bounded(3) == 0;
            f.fk = rng.bounded(3) == 0;
            f.identity = rng.bounded(5) == 0;
            f.direction = rng.bounded(2) ? "Input" : "Output";
            f.owner = Soup(rng, pieces, 1);
            f.query = Soup(rng, pieces, 1);
            flds.push_back(f);
        }
        auto v = MakeVexa(flds, eVexaType(rng.bounded(3)), Soup(rng, pieces, 2), Soup(rng, pieces, 6));
        const QString tmpl = Soup(rng, pieces, 40);
        // A generation that did not end would hang the test here, as the test sets no time limit.
        const QString fast = Gen(tmpl, *v, *sfs, true);
        const QString slow = Gen(tmpl, *v, *sfs, false);
        ASSERT_EQ(fast, slow) << "template: " << tmpl.toStdString();
    }
}
} // namespace
