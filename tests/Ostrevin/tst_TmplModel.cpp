/*
 * Checks the template collections in memory, without files or a fixture: what a new entry holds,
 * when an entry gets its translation list, and that lookup by key ignores letter case.
 */
#include "colSFs.h"
#include "colTmplLibs.h"
#include "colTmpls.h"

#include <gtest/gtest.h>

TEST(TmplModel, CustomGivesOneTranslationList) {
    colSFs sfs;
    auto sf = sfs.Add("%VB_TYPE%");
    EXPECT_FALSE(sf->Custom());
    EXPECT_EQ(sf->DataTrans(), nullptr);
    sf->setCustom(true);
    ASSERT_NE(sf->DataTrans(), nullptr);
    EXPECT_EQ(sf->DataTrans()->Count(), 0);
    sf->DataTrans()->Add("varchar(#):")->setTranslation("String");
    // Neither setting the flag again nor clearing it may replace the list, so the translation just
    // added has to survive both.
    sf->setCustom(true);
    sf->setCustom(false);
    ASSERT_NE(sf->DataTrans(), nullptr);
    EXPECT_EQ(sf->DataTrans()->Count(), 1);
}

TEST(TmplModel, TranslationsAreKeyedByDataType) {
    colSFDataTrans trans;
    auto t = trans.Add("varchar(#):");
    EXPECT_EQ(t->DataType(), "varchar(#):");
    EXPECT_EQ(trans.Item("VARCHAR(#):"), t);
    EXPECT_EQ(trans.Name("VARCHAR(#):"), nullptr);
}

TEST(TmplModel, NewTemplateHasOnlyItsName) {
    colTmpls tmpls;
    auto t = tmpls.Add("Insert Proc");
    EXPECT_EQ(t->Name(), "Insert Proc");
    EXPECT_TRUE(t->Text().isEmpty());
    EXPECT_TRUE(t->FileName().isEmpty());
    colTmplLibs libs;
    auto lib = libs.Add("L");
    EXPECT_EQ(lib->SFs()->Count(), 0);
    libs.AddObject(std::make_shared<clsTmplLib>());   // empty name files without a key
    EXPECT_EQ(libs.Count(), 2);
}
