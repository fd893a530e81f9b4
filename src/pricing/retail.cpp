#include "pricing/pricing.h"

namespace vux::pricing {

double ComputeRetailValue(double quantity, double price, double vat, double discount,
                          double margin, RetailTerm* explanation) {
    // The order of the steps is part of the result (rounding of doubles).
    double a = price * 0.01;
    a = a * (100 - discount);
    a = a * 0.01;
    a = a * (100 + margin);
    const double net = a * quantity;
    double g = net * 0.01;
    g = g * (100 + vat);
    if (explanation) *explanation = {quantity, price, vat, discount, margin, net, g};
    return g;
}

}  // namespace vux::pricing
