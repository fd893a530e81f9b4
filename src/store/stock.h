// Changing the van's stock (table zaloga, one row per article).
#pragma once

#include <string>

namespace vux::store {

enum class StockMove {
    Moved,  // the article's row was changed
    NoRow,  // no row (one holding the quantity was made when negative stock is allowed)
    Failed, // the table could not be opened or written; the user has been told
};

// Adds `quantity` (signed) to the stock of `artikel` (UTF-8). A quantity of
// 0 is Moved without opening anything. An article without a row gets one
// holding `quantity` when negative stock is allowed (the setting
// zalogaMinus). "Ne morem odpreti tabele" when the table cannot be opened,
// "Ne morem zapisati zaloge" when a row cannot be written (nothing changed).
StockMove MoveStock(const std::string& artikel, double quantity);

// True when a stock row was changed (MoveStock gave Moved).
bool AdjustStock(const std::string& artikel, double quantity);

}  // namespace vux::store
