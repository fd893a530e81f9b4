// Page layout: wrapping, line and page ends, padding, accounting.
#include "print/print_page.h"

#include <gtest/gtest.h>

#include <clocale>

#include "print/placeholder_table.h"

namespace vux::print {
namespace {

// Normal text fills 76 columns; each Wide character takes two, so 38 fill the line and the 39th
// wraps after CR LF at column 2. Raw text never wraps and leaves the column at 0.
TEST(PrintPageTest, TextWrapsAtTheLineWidthNormalAndWide) {
    struct Case {
        TextMode mode;
        size_t count;
        std::string expected;
        int column;
    };
    const std::string a76(76, 'a'), a38(38, 'a');
    const Case cases[] = {
        {TextMode::Normal, 76, a76, 76},
        {TextMode::Normal, 77, a76 + "\r\na", 1},
        {TextMode::Wide, 38, a38, 76},
        {TextMode::Wide, 39, a38 + "\r\na", 2},
        {TextMode::Raw, 100, std::string(100, 'a'), 0},
    };
    for (const Case& c : cases) {
        CPrintPage page;
        page.WriteText(std::string(c.count, 'a'), c.mode);
        EXPECT_EQ(page.bytes(), c.expected) << c.count;
        EXPECT_EQ(page.column, c.column) << c.count;
    }
}

// 71 line ends are 142 bytes; the 72nd becomes CR FF CR LF, making 146. The line count resets to 0
// and the page count rises to 1.
TEST(PrintPageTest, The72ndLineEndBreaksThePage) {
    CPrintPage page;
    for (int i = 0; i < 71; ++i) page.NewLine();
    EXPECT_EQ(page.lineOnPage, 71);
    page.NewLine();
    EXPECT_EQ(page.bytes().substr(page.length() - 4), "\r\x0c\r\n");
    EXPECT_EQ(page.length(), 71 * 2 + 4u);
    EXPECT_EQ(page.lineOnPage, 0);
    EXPECT_EQ(page.pageCount, 1);
}

// "x" and one line end, then padding up to 69 line ends (72 minus 3), then CR FF instead of a last
// line end.
TEST(PrintPageTest, FinishPagePadsToThreeLinesBeforeTheEndAndEjects) {
    CPrintPage page;
    page.WriteText("x", TextMode::Normal);
    page.NewLine();
    page.FinishPage();
    std::string expected = "x";
    for (int i = 0; i < 69; ++i) expected += "\r\n";
    expected += "\r\x0c";
    EXPECT_EQ(page.bytes(), expected);
    EXPECT_EQ(page.pageCount, 1);
    EXPECT_EQ(page.lineOnPage, 0);
    EXPECT_EQ(page.column, 0);
}

// Normal fill after "ab" adds 8 dashes. After a Wide "w" at column 2, four double-width '=' reach
// column 10, since 2 + 4 × 2 = 10.
TEST(PrintPageTest, FillLineFollowsTheLastTextMode) {
    CPrintPage page(PageGeometry{45, 2, 12, 360, 3600});  // 10 columns
    page.WriteText("ab", TextMode::Normal);
    page.FillLine('-');
    EXPECT_EQ(page.bytes(), "ab--------");
    page.NewLine();
    page.WriteText("w", TextMode::Wide);
    page.FillLine('=');  // wide cells while column < 9
    EXPECT_EQ(page.bytes(), "ab--------\r\nw====");
    EXPECT_EQ(page.column, 10);
}

// Out-of-range geometry is bounded: the large and extreme cases give 1000 columns and 10000 lines,
// the small case 1 column and 3 lines, and a zero or negative first value keeps the defaults. One
// filled line plus padding stays within 30000 bytes even at the largest size.
TEST(PrintPageTest, StrangeGeometryStaysBounded) {
    struct Case {
        PageGeometry geometry;
        int lineWidth;
        int linesPerPage;
    };
    const Case cases[] = {
        {{45, 2, 78, 360, 3600}, 76, 72},
        {{0, 2, 78, 360, 3600}, 76, 72},  // no line space: the default stands in
        {{-5, 2, 78, 360, 3600}, 76, 72},
        {{45, 0, 2000000000, 0, 2000000000}, 1000, 10000},
        {{45, 78, 2, 3600, 360}, 1, 3},
        {{45, -2147483647, 2147483647, -2147483647, 2147483647}, 1000, 10000},
    };
    for (const Case& c : cases) {
        CPrintPage page(c.geometry);
        EXPECT_EQ(page.lineWidth(), c.lineWidth);
        EXPECT_EQ(page.linesPerPage(), c.linesPerPage);
        page.FillLine('-');
        page.FinishPage();
        EXPECT_LE(page.length(), 30000u);
    }
}

// Growth happens only when the buffer is exceeded: exactly 50000 bytes fit, one more byte adds
// 1000. A line end grows the buffer when length + 2 reaches capacity: 50999 + 2 = 51001 ≥ 51000,
// which gives 52000.
TEST(PrintPageTest, CapacityGrowsBy1000WhenFull) {
    CPrintPage page;
    EXPECT_EQ(page.capacity(), 50000u);
    page.AppendRaw(std::string(50000, 'x'));
    EXPECT_EQ(page.capacity(), 50000u);
    page.AppendRaw("x");
    EXPECT_EQ(page.capacity(), 51000u);
    page.AppendRaw(std::string(998, 'x'));  // length 50999
    page.NewLine();                         // 50999 + 2 >= 51000
    EXPECT_EQ(page.capacity(), 52000u);
}

TEST(RoundDecimalsTest, HalfUpForPositiveCutForNegative) {
    struct Case {
        double value;
        int decimals;
        std::string printed;
    };
    const Case cases[] = {
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.12"},
        {-1.999, 2, "-1.99"},
        {1.005, 2, "1.00"},
        {2.5, 0, "3"},
        {-2.5, 0, "-2"},
        {2.0, 3, "2.000"},
        {-0.001, 2, "0.00"},
        {12.3456, 3, "12.346"},
        {24.0, 2, "24.00"},
        {1e30, 2, "1000000000000000019884624838656.00"},
    };
    for (const Case& c : cases) {
        CPlaceholderTable table;
        table.AddNumber("n", c.value, c.decimals);
        EXPECT_EQ(table.GetValue("n", 0), c.printed) << c.value << " " << c.decimals;
    }
    EXPECT_DOUBLE_EQ(RoundDecimals(0.125, 2), 0.13);
}

TEST(RoundDecimalsTest, PrintedWithAPointWhateverTheLocale) {
    // The windowing library switches the C locale to the user's; amounts on
    // paper keep their decimal point.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "sl_SI.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    CPlaceholderTable table;
    table.AddNumber("n", 1234.5, 2);
    // The locale is put back before the assertion, so a failure cannot leave a comma locale for
    // later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(table.GetValue("n", 0), "1234.50");
}

// Occurrence numbers count per name: the second "a" is index 1 even though "b" came between.
// SetValue only replaces an occurrence that already exists and returns false otherwise.
TEST(PlaceholderTableTest, OccurrencesCountPerName) {
    CPlaceholderTable table;
    table.AddValue("a", "a0");
    table.AddValue("b", "b0");
    table.AddValue("a", "a1");
    EXPECT_EQ(table.GetValue("a", 1), "a1");
    EXPECT_EQ(table.GetValue("b", 0), "b0");
    EXPECT_EQ(table.GetValue("b", 1), std::nullopt);
    EXPECT_EQ(table.GetValue("c", 0), std::nullopt);
    EXPECT_TRUE(table.SetValue("a", 1, "x"));
    EXPECT_FALSE(table.SetValue("a", 2, "y"));
    EXPECT_FALSE(table.SetValue("c", 0, "y"));
    EXPECT_EQ(table.GetValue("a", 1), "x");
}

}  // namespace
}  // namespace vux::print
