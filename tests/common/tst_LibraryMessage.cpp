/*
 * Checks that a library message fills its markers, adds the information icon to the buttons asked
 * for and hands back the user's answer, all through a scripted message box.
 */
#include "LibraryMessage.h"
#include "MsgBox.h"
#include "ScriptedMsgBox.h"

#include <gtest/gtest.h>

TEST(LibraryMessage, InformationIconProductTitleAndOnePassOverTheMarkers) {
    ScriptedMsgBox msgs;
    msgs.answers = {vbOK, vbNo};
    EXPECT_EQ(ShowLibraryMessage("Template '%1' is already in this library.", vbOKOnly, "100%2 off"), vbOK);
    // The first name contains "%2" and the second "%1"; filling the markers one after the other
    // would put the library's name inside the file's path.
    EXPECT_EQ(ShowLibraryMessage("File '%1' is not found. Do you want to continue loading library '%2'?",
                                 vbYesNo, "/a/%2.qmt", "Lib %1"),
              vbNo);
    ASSERT_EQ(msgs.shown.size(), 2);
    // A marker inside a name is left as written.
    EXPECT_EQ(msgs.shown[0].prompt, "Template '100%2 off' is already in this library.");
    EXPECT_EQ(msgs.shown[0].buttons, vbOKOnly | vbInformation);
    EXPECT_EQ(msgs.shown[1].prompt,
              "File '/a/%2.qmt' is not found. Do you want to continue loading library 'Lib %1'?");
    EXPECT_EQ(msgs.shown[1].buttons, vbYesNo | vbInformation);
    for (const auto& s : msgs.shown)
        EXPECT_EQ(s.title, "Quillmaker");
}
