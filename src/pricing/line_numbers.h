// Whether the numbers of a line fit the fields of `vsebdok` they are stored
// in, so that a line is refused with a clear message before anything is
// written instead of failing in the table.
#pragma once

#include <optional>
#include <string>

namespace vux::pricing {

// True when `value` written with `decimals` decimals takes at most `width`
// characters (the sign included), as an N field stores it.
bool FitsNumericField(double value, int width, int decimals);

// The message for the first of the line's numbers that does not fit its
// field (KOLICINA, CENA, RABAT, MARZA, MPC, DAVEK), or nullopt.
std::optional<std::string> LineNumbersMessage(double quantity, double price, double discount,
                                              double margin, double mpc, double vat);

// The message for a quantity that does not fit KOLICINA, or nullopt.
std::optional<std::string> QuantityMessage(double quantity);

}  // namespace vux::pricing
