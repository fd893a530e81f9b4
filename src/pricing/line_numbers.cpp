/*
 * Checks that a line's numbers fit their N fields by printing each one with its field's decimals
 * and comparing the length to the field's width. The first number that is too long gives a message
 * naming the field and the largest value it holds.
 */
#include "pricing/line_numbers.h"

#include <cmath>
#include <cstdio>

#include "pricing/pricing_texts.h"

namespace vux::pricing {

namespace {

struct NumberField {
    const char* name;
    int width, decimals;
};
// The number fields of a line (vsebdok, vseb_arh).
constexpr NumberField kQuantity{"KOLICINA", 10, 3};
constexpr NumberField kPrice{"CENA", 10, 2};
constexpr NumberField kDiscount{"RABAT", 5, 2};
constexpr NumberField kMargin{"MARZA", 5, 2};
constexpr NumberField kMpc{"MPC", 10, 2};
constexpr NumberField kVat{"DAVEK", 5, 2};

std::string Largest(const NumberField& f) {
    // The integer digits fill the width left after the point and the decimals: CENA (10, 2) gives
    // "9999999.99", RABAT (5, 2) gives "99.99".
    std::string digits(static_cast<size_t>(f.width - (f.decimals ? f.decimals + 1 : 0)), '9');
    if (f.decimals) digits += "." + std::string(static_cast<size_t>(f.decimals), '9');
    return digits;
}

std::optional<std::string> Check(const NumberField& f, double value) {
    if (FitsNumericField(value, f.width, f.decimals)) return std::nullopt;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, texts::kTooLarge, f.name, Largest(f).c_str());
    return std::string(buffer);
}

}  // namespace

bool FitsNumericField(double value, int width, int decimals) {
    // NaN and infinity never fit. A finite value is printed as the field stores it, sign included,
    // so -99.99 needs 6 characters and fails width 5.
    if (!std::isfinite(value)) return false;
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return length > 0 && length <= width;
}

std::optional<std::string> LineNumbersMessage(double quantity, double price, double discount,
                                              double margin, double mpc, double vat) {
    const std::pair<NumberField, double> numbers[] = {{kQuantity, quantity}, {kPrice, price},
                                                      {kDiscount, discount}, {kMargin, margin},
                                                      {kMpc, mpc},           {kVat, vat}};
    // Only the first number that does not fit is reported, in the order of the list: quantity,
    // price, discount, margin, MPC, VAT.
    for (const auto& [field, value] : numbers)
        if (auto message = Check(field, value)) return message;
    return std::nullopt;
}

std::optional<std::string> QuantityMessage(double quantity) {
    return Check(kQuantity, quantity);
}

}  // namespace vux::pricing
