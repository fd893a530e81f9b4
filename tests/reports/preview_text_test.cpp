// The on-screen form of a printout.
#include "reports/preview_text.h"

#include <gtest/gtest.h>

namespace vux::reports {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

TEST(PreviewText, CommandsShowAsMarksAndPagesEndVisibly) {
    print::CPrinterDefinition definition;
    definition.Parse("init=ESC\"@\"\nbold_on=ESC\"E\"\nbold_off=ESC\"F\"\nwide_on=ESC\"W\"N1\n"
                     "wide_off=ESC\"W\"N0\n");
    const std::string printed =
        "\x1b@\x1b" "ERACUN\x1b" "F 12\r\n"  // init, bold
        "\x1bW\x01" "AB\x1bW\x00" "\r\n"   // wide, with a zero byte inside its command
        "abcd\x7f\x7f" "X\x07\r\n"         // DEL steps back; BEL is no command of the printer
        "\x1b" "Q\r\f\r\nnext"s;
    EXPECT_EQ(PreviewLines(printed, definition),
              (Lines{"<init><b>RACUN</b> 12", "<wide>AB</wide>", "abX<BEL>", "<ESC>Q",
                     PageEndLine(1), "", "next"}));
}

TEST(PreviewText, PrinterWithoutCommandsShowsPlainText) {
    print::CPrinterDefinition definition;
    definition.Parse("init=\"\"\n");
    EXPECT_EQ(PreviewLines("A\r\n\r\nB\r\f", definition), (Lines{"A", "", "B", PageEndLine(1)}));
}

}  // namespace
}  // namespace vux::reports
