// The values of one document line with and without VAT, margin and
// discount, and the document's totals and VAT bases. The order of the
// operations is part of the result: products are evaluated left to right in
// doubles and rounded with RoundDecimals exactly where written here, so the
// printed amounts agree with the ones the office computes.
#pragma once

namespace vux::reports {

struct LineInput {
    double cena = 0;      // C, CENA
    double kolicina = 0;  // Q, KOLICINA
    double rabat = 0;     // R, RABAT (percent)
    double marza = 0;     // M, MARZA (percent)
    double davek = 0;     // D, DAVEK (percent)
};

// Unrounded where the printout rounds them itself (AddNumber, 2 decimals).
struct LineValues {
    double vrednostBrezDdv = 0;       // V1 = r2(C x Q x 0.01 x (100 + M))
    double marzaNaEnoto = 0;          // MU = r2(r2(C) x 0.01 x M)
    double marzaZnesek = 0;           // MU x Q
    double mpcBrezDdv = 0;            // P = r2(r2(C x 0.01 x (100 - R)) x 0.01 x (100 + M))
    double mpcZDdv = 0;               // P x 0.01 x (100 + D)
    double ddvNaEnoto = 0;            // P x 0.01 x D
    double maloprodajnaBrezDdv = 0;   // V2 = r2(P x Q)
    double maloprodajnaZDdv = 0;      // V2 x 0.01 x (100 + D)
    double ddvZnesek = 0;             // V2 x 0.01 x D
};

LineValues ComputeLineValues(const LineInput& line);

// Sums over a document's lines, all starting at 0.
struct DocumentTotals {
    double t1 = 0;   // sum of V1
    double t2 = 0;   // sum of V2
    double t3 = 0;   // sum of r2(V2 x 0.01 x (100 + D))
    double b8 = 0;   // V2 of the lines with D exactly 8
    double b19 = 0;  // V2 of the lines with D exactly 19

    void Add(const LineInput& line, const LineValues& values);

    double Ddv8() const { return b8 * 0.08; }
    double Ddv19() const { return b19 * 0.19; }
    double DdvSkupaj() const { return b8 * 0.08 + b19 * 0.19; }
    double RabatSkupaj() const { return t1 - t2; }
};

}  // namespace vux::reports
