// Changing the van's stock (table zaloga, one row per article).
#pragma once

#include <string>

namespace vux::store {

// Adds `quantity` (signed) to the stock of `artikel` (UTF-8). True when a
// stock row was changed; a quantity of 0 is true without opening anything.
// An article without a row gets one holding `quantity` when negative stock
// is allowed (the setting zalogaMinus); false in both cases.
// "Ne morem odpreti tabele" when the table cannot be opened.
bool AdjustStock(const std::string& artikel, double quantity);

}  // namespace vux::store
