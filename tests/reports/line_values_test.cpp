// Line values and document totals in their stated order of operations.
#include "reports/line_values.h"

#include <gtest/gtest.h>

#include "print/placeholder_table.h"

namespace vux::reports {
namespace {

std::string Two(double v) {
    return print::FormatNumber(print::RoundDecimals(v, 2), 2);
}

struct LineCase {
    const char* name;
    LineInput in;
    // V1, MU, MU x Q, P, P with VAT, VAT per unit, V2, V2 with VAT, VAT amount
    const char* expected[9];
};

TEST(LineValues, EachValueAsPrinted) {
    const LineCase cases[] = {
        {"worked_example",
         {10.00, 2, 10, 20, 19},
         {"24.00", "2.00", "4.00", "10.80", "12.85", "2.05", "21.60", "25.70", "4.10"}},
        // P = r2(r2(1.235 x 0.95) x 1.1): the inner rounding shows (1.17 -> 1.29).
        {"inner_rounding",
         {1.235, 3, 5, 10, 8},
         {"4.08", "0.12", "0.36", "1.29", "1.39", "0.10", "3.87", "4.18", "0.31"}},
        // Negative amounts are cut toward zero by the rounding rule.
        {"return_line",
         {10.00, -2, 10, 20, 19},
         {"-24.00", "2.00", "-4.00", "10.80", "12.85", "2.05", "-21.60", "-25.70", "-4.10"}},
        // V1 rounds C x Q, V2 the rounded price times Q: 10.00 against 9.99.
        {"no_margin_no_discount",
         {3.333, 3, 0, 0, 0},
         {"10.00", "0.00", "0.00", "3.33", "3.33", "0.00", "9.99", "9.99", "0.00"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LineValues v = ComputeLineValues(c.in);
        const double got[9] = {v.vrednostBrezDdv, v.marzaNaEnoto,        v.marzaZnesek,
                               v.mpcBrezDdv,      v.mpcZDdv,             v.ddvNaEnoto,
                               v.maloprodajnaBrezDdv, v.maloprodajnaZDdv, v.ddvZnesek};
        for (int i = 0; i < 9; ++i) EXPECT_EQ(Two(got[i]), c.expected[i]) << "value " << i;
    }
}

TEST(LineValues, TotalsAndVatBasesOnlyForTheRatesEightAndNineteen) {
    DocumentTotals totals;
    const LineInput lines[] = {{10.00, 2, 10, 20, 19}, {5.00, 1, 0, 0, 8}, {4.00, 1, 0, 0, 8.5}};
    for (const LineInput& line : lines) totals.Add(line, ComputeLineValues(line));
    EXPECT_EQ(Two(totals.t1), "33.00");  // 24.00 + 5.00 + 4.00
    EXPECT_EQ(Two(totals.t2), "30.60");  // 21.60 + 5.00 + 4.00
    EXPECT_EQ(Two(totals.t3), "35.44");  // 25.70 + 5.40 + 4.34
    EXPECT_EQ(Two(totals.b19), "21.60");
    EXPECT_EQ(Two(totals.b8), "5.00");  // the 8.5 line has no base
    EXPECT_EQ(Two(totals.Ddv19()), "4.10");
    EXPECT_EQ(Two(totals.Ddv8()), "0.40");
    EXPECT_EQ(Two(totals.DdvSkupaj()), "4.50");
    EXPECT_EQ(Two(totals.RabatSkupaj()), "2.40");
}

}  // namespace
}  // namespace vux::reports
