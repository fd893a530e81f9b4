// Look-ups of one customer in kupci by its code (first tag, KUPEC_TAG).
// Codes match as whole values. Texts are UTF-8.
#pragma once

#include <string>

namespace vux::store {

// The paying customer's code (PLACNIK, as stored) and the customer group
// (SKUPINA, trailing blanks removed); empty when the customer is unknown.
// "Ne morem odpreti kupcev" when the table cannot be opened.
std::string LookupCustomerPayer(const std::string& kupec, std::string& skupina);

// MARZNA_SK and RABATNA_SK as stored; false when unknown or the table cannot
// be opened ("Ne morem odpreti tabele kupci").
bool LookupCustomerClasses(const std::string& kupec, std::string& marznaSk, std::string& rabatnaSk);

// NAZIV_K1, NASLOV_K and KRAJ_K as stored; outputs unchanged when unknown.
// "Ne morem odpreti tabele kupci" when the table cannot be opened.
void LookupCustomerAddress(const std::string& kupec, std::string& naziv, std::string& naslov,
                           std::string& kraj);

}  // namespace vux::store
