// The message box headless, and the character set of typed names.
#include "PlatformTest.h"
#include "platform/Charset.h"
#include "platform/Dialogs.h"

class DialogsTest : public PlatformTest {};

TEST_F(DialogsTest, HeadlessMessageGoesToStandardErrorAndIsRecorded) {
    testing::internal::CaptureStderr();
    MessageDlg("Unable to set new display mode", TMsgDlgType::mtError);
    MessageDlg("second", TMsgDlgType::mtInformation);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Unable to set new display mode"), std::string::npos);
    EXPECT_NE(err.find("second"), std::string::npos);
    EXPECT_EQ(TakeShownMessages(), (std::vector<std::string>{"Unable to set new display mode", "second"}));
    EXPECT_TRUE(TakeShownMessages().empty());
}

TEST_F(DialogsTest, Windows1251RoundTrip) {
    const std::string utf8 = "Игрок Ёж №1 abc";
    const std::string cp = Utf8ToCp1251(utf8);
    ASSERT_EQ(cp.size(), 15u);
    EXPECT_EQ(uint8_t(cp[0]), 0xC8);   // И
    EXPECT_EQ(uint8_t(cp[6]), 0xA8);   // Ё
    EXPECT_EQ(uint8_t(cp[7]), 0xE6);   // ж
    EXPECT_EQ(uint8_t(cp[9]), 0xB9);   // №
    EXPECT_EQ(Cp1251ToUtf8(cp), utf8);
}

TEST_F(DialogsTest, CharactersWithoutAWindows1251FormBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xAD" "b"), "a?b");   // a CJK character
    EXPECT_EQ(Utf8ToCp1251("\xC3\xA9"), "?");              // é is not in the Cyrillic page
    EXPECT_EQ(Utf8ToCp1251("\xFF\xD0"), "??");             // broken sequences
    EXPECT_EQ(Cp1251ToUtf8(std::string(1, '\x98')), "\xEF\xBF\xBD");   // the one unassigned byte
}
