/*
 * Checks vux::CodePage, which converts text between UTF-8 and one named single- or multibyte code
 * page through ToUtf8 and FromUtf8, and reports through valid() and name() which code page it
 * ended up with. Each test builds a CodePage and compares both directions against fixed bytes, the
 * full range of 256 byte values, or what iconv itself produces. The tests also cover characters
 * that cannot be stored, invalid UTF-8, an unknown code page name, and a process locale that
 * changes between runs.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <locale.h>

#include <clocale>

using vux::CodePage;

TEST(CodePageTest, SlovenianLettersRoundTripThroughWindows1250) {
    // A default-constructed CodePage must use Windows-1250, as the test name and the expected
    // bytes require.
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
    // FromUtf8 keeps going past a character it cannot map, so 'a' and 'b' must stay at the two
    // ends whatever the middle becomes.
    EXPECT_EQ(out.front(), 'a');
    EXPECT_EQ(out.back(), 'b');
    // Invalid UTF-8 is replaced, not dropped with the tail.
    EXPECT_EQ(cp.FromUtf8("x\xFFy"), "x?y");
}

TEST(CodePageTest, UnknownNameFallsBackAndSaysSo) {
    // An unknown name still gives a usable object: valid() reports the failure, and name() shows
    // the code page actually used instead.
    CodePage cp("NO-SUCH-CODEPAGE");
    EXPECT_FALSE(cp.valid());
    EXPECT_EQ(cp.name(), "CP1250");
    EXPECT_TRUE(CodePage("CP1252").valid());
}

TEST(CodePageTest, EveryByteComesBackAsItWas) {
    // Windows-1250 leaves five bytes without a character: they stand for the
    // C1 control of the same value, so a code holding one is found again.
    struct Case {
        const char* codePage;
    };
    // Each listed code page must give back all 256 bytes unchanged after ToUtf8 and then FromUtf8,
    // so no byte may become a replacement or be lost.
    for (const Case& c : {Case{"CP1250"}, Case{"CP1252"}, Case{"ISO-8859-2"}, Case{"CP852"}}) {
        CodePage cp(c.codePage);
        ASSERT_TRUE(cp.valid()) << c.codePage;
        std::string all;
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
        EXPECT_EQ(cp.FromUtf8(cp.ToUtf8(all)), all) << c.codePage;
    }
    CodePage cp1250;
    // Example: byte 0x81 must become the two UTF-8 bytes C2 81, and those two bytes placed between
    // A and B must turn back into the single byte.
    for (unsigned char b : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        const std::string c1 = {static_cast<char>(0xC2), static_cast<char>(b)};
        EXPECT_EQ(cp1250.ToUtf8(std::string(1, static_cast<char>(b))), c1) << int{b};
        EXPECT_EQ(cp1250.FromUtf8("A" + c1 + "B"), "A" + std::string(1, static_cast<char>(b)) + "B");
    }
}

TEST(CodePageTest, TextsConvertAsIconvDoes) {
    // The tables give what the library gives under the C.UTF-8 locale.
    locale_t cUtf8 = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_TRUE(cUtf8);
    const locale_t previous = uselocale(cUtf8);
    const std::string utf8 = "Žiga Čeh, Šmarje 12 € – “Jogurt” ĐŁąę ÿ";
    for (const char* name : {"CP1250", "CP1252", "ISO-8859-2"}) {
        CodePage cp(name);
        iconv_t cd = iconv_open((std::string(name) + "//TRANSLIT").c_str(), "UTF-8");
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        // The output buffer is twice the input size. After the call, outLeft counts the unused
        // tail, and the resize below cuts it off.
        std::string expected(utf8.size() * 2, '\0');
        char* in = const_cast<char*>(utf8.data());
        size_t inLeft = utf8.size(), outLeft = expected.size();
        char* out = expected.data();
        // iconv returns (size_t)-1 on failure. With //TRANSLIT, every character of the sample must
        // convert for the comparison to mean anything.
        ASSERT_NE(iconv(cd, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1)) << name;
        iconv_close(cd);
        expected.resize(expected.size() - outLeft);
        EXPECT_EQ(cp.FromUtf8(utf8), expected) << name;
    }
    uselocale(previous);
    freelocale(cUtf8);
}

TEST(CodePageTest, ResultsDoNotDependOnTheProcessLocale) {
    struct Case {
        const char* utf8;
        const char* bytes;
    };
    // Each expected result is fixed, for example ñ to n and ﬁ to fi. A CodePage built under any
    // locale must therefore give exactly these bytes.
    const Case cases[] = {{"ñ", "n"}, {"ﬁ", "fi"}, {"ø", "o"}, {"č€", "\xE8\x80"}, {"中", "?"}};
    // The current locale name is copied into a std::string, because the pointer setlocale returns
    // may be overwritten by the next setlocale call.
    const std::string before = setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "sl_SI.UTF-8", "C.UTF-8"}) {
        // A locale that is not installed is skipped rather than counted as a failure.
        if (!setlocale(LC_ALL, locale)) continue;
        CodePage cp;
        for (const Case& c : cases) EXPECT_EQ(cp.FromUtf8(c.utf8), c.bytes) << locale << " " << c.utf8;
    }
    setlocale(LC_ALL, before.c_str());
}

TEST(CodePageTest, CodePagesOfSeveralBytesStillConvert) {
    CodePage cp("SHIFT_JIS");
    ASSERT_TRUE(cp.valid());
    const std::string utf8 = "a日本b";
    EXPECT_EQ(cp.ToUtf8(cp.FromUtf8(utf8)), utf8);
    // 'a' and 'b' take one byte each, and each of the two kanji takes two bytes in SHIFT_JIS,
    // which adds up to 6.
    EXPECT_EQ(cp.FromUtf8(utf8).size(), 6u);
}
