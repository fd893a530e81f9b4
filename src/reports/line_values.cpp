/*
 * Computes one line's amounts and sums them into the document totals, rounding only where written.
 */
#include "reports/line_values.h"

#include "print/placeholder_table.h"

namespace vux::reports {

namespace {
double r2(double value) {
    return print::RoundDecimals(value, 2);
}
}  // namespace

// Example: C 10, Q 3, R 10, M 20, D 8 give V1 36.00, MU 2.00, P 10.80 and V2 32.40. Add then grows
// t1 by 36, t2 by 32.40, t3 by 34.99 and b8 by 32.40.
LineValues ComputeLineValues(const LineInput& line) {
    const double C = line.cena, Q = line.kolicina, R = line.rabat, M = line.marza, D = line.davek;
    LineValues v;
    v.vrednostBrezDdv = r2(C * Q * 0.01 * (100 + M));
    v.marzaNaEnoto = r2(r2(C) * 0.01 * M);
    v.marzaZnesek = v.marzaNaEnoto * Q;
    const double P = r2(r2(C * 0.01 * (100 - R)) * 0.01 * (100 + M));
    v.mpcBrezDdv = P;
    v.mpcZDdv = P * 0.01 * (100 + D);
    v.ddvNaEnoto = P * 0.01 * D;
    const double V2 = r2(P * Q);
    v.maloprodajnaBrezDdv = V2;
    v.maloprodajnaZDdv = V2 * 0.01 * (100 + D);
    v.ddvZnesek = V2 * 0.01 * D;
    return v;
}

void DocumentTotals::Add(const LineInput& line, const LineValues& values) {
    const double V2 = values.maloprodajnaBrezDdv;
    t1 += values.vrednostBrezDdv;
    t2 += V2;
    t3 += r2(V2 * 0.01 * (100 + line.davek));
    // Only the two rates the footer knows have a base; any other rate
    // (8.5, 20, 0) counts in the totals alone.
    if (line.davek == 8) b8 += V2;
    if (line.davek == 19) b19 += V2;
}

}  // namespace vux::reports
