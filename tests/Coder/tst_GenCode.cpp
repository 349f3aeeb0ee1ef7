// The expansion driver: first pass, final pass, loop families by data-object type.
#include "Err.h"
#include "GenHelper.h"
#include "clsInterrupt.h"
#include "clsMousePointer.h"

#include <gtest/gtest.h>

namespace {
// The fields are one identity key, one foreign key and one plain field, so the counts come out as
// 3, 1 and 1. The object's name holds a blank and differs from the table's name: the value formats
// have something to change, and a mix-up of the two names would show.
std::shared_ptr<clsVexa> Orders() {
    return MakeVexa({{"ID", "Orders", "int", "4", true, false, true, {}, "dbo"},
                     {"CustomerID", "Orders", "int", "4", false, true, false, {}, "dbo"},
                     {"Note", "Orders", "varchar", "50"}},
                    eTable, "Order Items");
}

struct Case {
    const char* name;
    QString tmpl;
    QString expected;
};

class DriverGolden : public ::testing::TestWithParam<Case> {};

TEST_P(DriverGolden, Expands) {
    auto v = Orders();
    // Items count from 1. %DB_NAME% is read from the first field, so setting it here is enough for
    // the "Shop" in SingleValues.
    v->VexaFlds()->Item(1)->setDBName("Shop");
    EXPECT_EQ(Gen(GetParam().tmpl, *v), GetParam().expected);
}

// Tokens match in any letter case, but a value format must be in capitals: "%clean%" vanishes
// without formatting. A case format changes just the word before it, so "Order Items" becomes
// "Order items"; of two stacked ones the later in the catalogue decides, here %LCASE%. Deleting
// goes on until no token is left: "%END_%END_FOR%FOR%" loses its middle, which joins the rest into
// another "%END_FOR%", and that goes too. An unfinished field loop loses its start token, an
// unfinished table loop keeps it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverGolden,
    ::testing::Values(
        Case{"NoTokens", "plain text, 100% sure\r\n", "plain text, 100% sure\r\n"},
        Case{"SingleValues",
             "%DATA_OBJ_NAME% %DATE% %USER_NAME% %DB_NAME% %TABLE_NAME% %TABLE_OWNER% %SP_OWNER%",
             "Order Items 3/7/24 jdoe Shop Orders dbo dbo"},
        Case{"Counts", "%FLD_COUNT% %PK_FLD_COUNT% %FK_FLD_COUNT% %QRY_PARAM_COUNT% %SP_RSLT_COL_COUNT%",
             "3 1 1 0 0"},
        Case{"TokensIgnoreCase", "%data_obj_name%/%Date%", "Order Items/3/7/24"},
        Case{"CleanAfterName", "%DATA_OBJ_NAME%%CLEAN%", "Order_Items"},
        Case{"CompressAfterName", "%DATA_OBJ_NAME%%COMPRESS_NAME%", "OrderItems"},
        Case{"BracketAfterName", "%DATA_OBJ_NAME%%BRACKET%", "[Order Items]"},
        Case{"OnlyFirstValueFormat", "%DATA_OBJ_NAME%%BRACKET%%CLEAN%", "[Order Items]"},
        Case{"FormatTokenCaseCounts", "%DATA_OBJ_NAME%%clean%", "Order Items"},
        Case{"CaseFormatBlocksValueFormat", "%TABLE_NAME%%UCASE%%CLEAN%", "ORDERS"},
        Case{"WherePromptTakesLineBreak", "a\r\n%WHERE_PROMPT%\r\nb", "a\r\nb"},
        Case{"OrderByPromptAlone", "a %ORDER_BY_PROMPT% b", "a  b"},
        Case{"UnknownTokenStays", "%NOT_A_TOKEN% %QRY_OWNER% %EXCLUDE_PK_FLDS%", "%NOT_A_TOKEN% %QRY_OWNER% %EXCLUDE_PK_FLDS%"},
        Case{"ItemTokenOutsideLoopStays", "%FLD_NAME%", "%FLD_NAME%"},
        Case{"LoopWithoutEndDeleted", "x %FOR_EACH_FLD%%FLD_NAME%", "x %FLD_NAME%"},
        Case{"TableLoopWithoutEndStays", "%FOR_EACH_TABLE%%TABLE_NAME%", "%FOR_EACH_TABLE%Orders"},
        Case{"OrderByLoopNeverExpanded", "%FOR_EACH_ORDER_BY_CLAUSE%x%END_FOR%", "x"},
        Case{"DeletionJoinsToken", "%END_%END_FOR%FOR%", ""},
        Case{"StackedCaseFormatsByCatalogueOrder", "%DATA_OBJ_NAME%%LCASE%%UCASE% x%UCASE%%LCASE%",
             "Order items x"}),
    [](const auto& info) { return std::string(info.param.name); });

// Field loops are written for the table object used elsewhere, but not for a query or for type 7.
// There the loop and end tokens are only deleted, so the body stays once, with its item token
// unreplaced.
TEST(GenCode, OtherTypesLeaveFieldLoopsToTheFirstPass) {
    auto v = Orders();
    v->setVexaType(eQuery);
    EXPECT_EQ(Gen("(%FOR_EACH_FLD%%FLD_NAME%,%END_FOR%)", *v), "(%FLD_NAME%,)");
    v->setVexaType(eVexaType(7));
    EXPECT_EQ(Gen("%FOR_EACH_FLD%%FLD_NAME%%END_FOR%", *v), "%FLD_NAME%");
}

TEST(GenCode, CatalogueDecidesWhatIsHandled) {
    auto v = Orders();
    // Without "%REMOVE_LAST_COMMA%" in the catalogue the markers stay, though the last comma went.
    auto sfs = DefaultCatalogue();
    // Dropping the entry takes away only the deletion of the marker. The loop still finds the
    // marker in the last item and removes the comma there, so "Note," ends as "Note".
    sfs->Remove("%REMOVE_LAST_COMMA%");
    EXPECT_EQ(Gen("%FOR_EACH_FLD%%FLD_NAME%,%REMOVE_LAST_COMMA%%END_FOR%", *v, *sfs),
              "ID,%REMOVE_LAST_COMMA%CustomerID,%REMOVE_LAST_COMMA%Note%REMOVE_LAST_COMMA%");
    // An entry spelt in another case is not the token.
    colSFs lower;
    // The template's "%date%" would match the entry "%DATE%", but not the other way round: the
    // entry's own spelling must be exact.
    lower.Add("%date%");
    EXPECT_EQ(Gen("%DATE%", *v, lower), "%DATE%");
    // The later of two case formats decides.
    colSFs reversed;
    // Here %LCASE% comes first and turns "Name" into "name"; %UCASE% then finds that word and
    // makes it "NAME". The default catalogue gives the opposite result.
    reversed.Add("%LCASE%");
    reversed.Add("%UCASE%");
    EXPECT_EQ(Gen("Name%LCASE%%UCASE%", *v, reversed), "NAME");
}

// The query's name and owner are given on the field, not on the data object. The field marked
// "Input" is what makes %QRY_PARAM_COUNT% 1, while %QRY_OWNER% is replaced by nothing and stays.
TEST(GenCode, QueryNamesComeFromTheFirstField) {
    auto v = MakeVexa({{"p", {}, "int", "4", false, false, false, "Input", "dbo", "Order Query"}}, eQuery);
    EXPECT_EQ(Gen("%QUERY_NAME%%BRACKET% %SP_NAME%%COMPRESS_NAME% %SP_OWNER% %QRY_OWNER% %QRY_PARAM_COUNT%", *v),
              "[Order Query] OrderQuery dbo %QRY_OWNER% 1");
}

TEST(GenCode, DateFollowsLocale) {
    auto v = Orders();
    // The writer is set up by hand because Gen would fix the US locale, under which the same day
    // reads "3/7/24".
    clsGenCode g;
    g.setClock([] { return QDate(2024, 3, 7); });
    g.setLocale(QLocale(QLocale::German, QLocale::Germany));
    clsTmpl t;
    t.setText("%DATE%");
    EXPECT_EQ(g.GenCode(*DefaultCatalogue(), *v, t), "07.03.24");
}

TEST(GenCode, ValuesHoldingTheirOwnTokenAreInsertedOnce) {
    // Every value is the very token it replaces. A search that began again at the start of an
    // inserted value would find the token once more and never finish.
    auto v = MakeVexa({{"%FLD_NAME%", "%TABLE_NAME%", "%FLD_TYPE%"}}, eTable, "%DATA_OBJ_NAME%");
    clsGenCode g;
    g.setUserName("%USER_NAME%");
    clsTmpl t;
    t.setText("%DATA_OBJ_NAME% %USER_NAME% %TABLE_NAME% [%FOR_EACH_FLD%%FLD_NAME% %TABLE_NAME% %FLD_TYPE%%END_FOR%]");
    EXPECT_EQ(g.GenCode(*DefaultCatalogue(), *v, t),
              "%DATA_OBJ_NAME% %USER_NAME% %TABLE_NAME% [%FLD_NAME% %TABLE_NAME% %FLD_TYPE%]");
}

TEST(GenCode, NoFieldsGivesEmptyFirstFieldValues) {
    auto v = MakeVexa({});
    // An empty value stays empty under a format: %BRACKET% is removed and adds no "[]" around
    // nothing. The count is still written, as 0.
    EXPECT_EQ(Gen("[%TABLE_NAME%|%DB_NAME%%BRACKET%|%SP_OWNER%|%FLD_COUNT%]", *v), "[|||0]");
}

TEST(GenCode, ReadsOnlyAndRepeats) {
    auto v = Orders();
    auto sfs = DefaultCatalogue();
    clsGenCode g;
    g.setClock([] { return QDate(2024, 3, 7); });
    clsTmpl t;
    t.setText("%FOR_EACH_FLD%%FLD_NAME%%UCASE%, %REMOVE_LAST_COMMA%%END_FOR% %DATA_OBJ_NAME%");
    // The second call uses the same writer, catalogue, data object and template, so anything the
    // first call altered in them could show as another text.
    const QString once = g.GenCode(*sfs, *v, t);
    EXPECT_EQ(g.GenCode(*sfs, *v, t), once);
    EXPECT_EQ(t.Text(), "%FOR_EACH_FLD%%FLD_NAME%%UCASE%, %REMOVE_LAST_COMMA%%END_FOR% %DATA_OBJ_NAME%");
    EXPECT_EQ(v->Name(), "Order Items");
    // The count must be back at 0, or a finished generation would leave its mouse pointer behind.
    EXPECT_EQ(clsMousePointer::ActiveCount(), 0);
}

// A close asked for while a long generation runs (the program's window closed,
// a signal) ends it at the writer's next beat with error 18, on either road;
// the request stays for the close that follows.
TEST(GenCode, ACloseAskedForEndsALongGeneration) {
    // Fifty fields times a hundred lines make 5000 lines of output, enough work for the writer to
    // reach a beat after the request. A much smaller template could finish before that, and no
    // error would come.
    std::vector<FldSpec> flds;
    for (int i = 0; i < 50; ++i)
        flds.push_back({QStringLiteral("Field%1").arg(i), "Orders", "int", "4"});
    auto v = MakeVexa(flds);
    QString text = "%DATE%\r\n%FOR_EACH_FLD%\r\n";
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("L%1 %FLD_NAME% %TABLE_NAME%, %REMOVE_LAST_COMMA%\r\n").arg(i);
    text += "%END_FOR%\r\n";
    clsTmpl t;
    t.setText(text);
    for (const bool plans : {true, false}) {
        clsGenCode g;
        g.setUsePlans(plans);
        int dates = 0;
        // The clock serves as a hook into the running generation: it is called when %DATE% needs
        // the day, so the request arrives after GenCode has begun and not before.
        g.setClock([&dates] {
            ++dates;
            clsInterrupt::Ask();
            return QDate(2024, 3, 7);
        });
        // Stays 0 if GenCode returns normally, so a generation that ignores the request fails the
        // comparison below.
        qint32 number = 0;
        try {
            g.GenCode(*DefaultCatalogue(), *v, t);
        } catch (const Err& e) {
            number = e.Number();
        }
        // Read before Clear, which would wipe the answer. Clear in turn comes before the checks,
        // so that the request cannot end the next round or a later test.
        const bool stillAsked = clsInterrupt::Asked();
        clsInterrupt::Clear();
        EXPECT_EQ(number, ErrNo::UserInterrupt) << "plans " << plans;
        EXPECT_EQ(dates, 1);
        EXPECT_TRUE(stillAsked);
        // The error leaves GenCode early, yet the mouse pointer must be given back and the
        // template must be unchanged, as after a normal end.
        EXPECT_EQ(clsMousePointer::ActiveCount(), 0);
        EXPECT_EQ(t.Text(), text);
    }
}
} // namespace
