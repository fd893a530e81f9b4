#include "platform/codepage.h"

#include <gtest/gtest.h>

using vux::CodePage;

TEST(CodePageTest, SlovenianLettersRoundTripThroughWindows1250) {
    CodePage cp;
    const std::string bytes = "\xE8\x9A\x9E\xC8\x8A\x8E";  // čšžČŠŽ
    const std::string utf8 = "čšžČŠŽ";
    EXPECT_EQ(cp.ToUtf8(bytes), utf8);
    EXPECT_EQ(cp.FromUtf8(utf8), bytes);
}

TEST(CodePageTest, UnconvertibleInputNeverLosesTheRest) {
    CodePage cp;
    // A Chinese character has no place in Windows-1250; the text around it stays.
    std::string out = cp.FromUtf8("a\xE4\xB8\xAD" "b");
    EXPECT_EQ(out.front(), 'a');
    EXPECT_EQ(out.back(), 'b');
    // Invalid UTF-8 is replaced, not dropped with the tail.
    EXPECT_EQ(cp.FromUtf8("x\xFFy"), "x?y");
}

TEST(CodePageTest, UnknownNameFallsBackAndSaysSo) {
    CodePage cp("NO-SUCH-CODEPAGE");
    EXPECT_FALSE(cp.valid());
    EXPECT_EQ(cp.name(), "CP1250");
    EXPECT_TRUE(CodePage("CP1252").valid());
}
