// The tables pricing reads: opened read-only for one look-up, with the
// messages of a checked open, and searched through the engine's queries
// (which use an index tag where the filter allows it).
// In a TableScope (pricing.h) handles are kept between look-ups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pricing/pricing.h"
#include "xbase/table.h"

namespace vux::pricing {

// Opens "\My documents\vux\<name>" with its index. Without `messages` a
// failure is silent; with them it says "Tabela %S ne obstaja!" or "Ne
// morem odpreti tabele %S" as every checked open does.
// In a TableScope the handle comes back in record order and goes back to the
// scope when released; outside one it is closed.
struct TableReturn {
    std::string name;  // as OpenPricingTable was given it
    void operator()(xbase::Table* table) const;
};
using PricingTable = std::unique_ptr<xbase::Table, TableReturn>;
PricingTable OpenPricingTable(std::string_view name, const MessageSink* messages);


// The first record in record order that passes `filter`, made current;
// 0 (and the table off any record) when none does or the filter fails.
uint32_t FirstMatch(xbase::Table& table, const std::string& filter);

// `field` compared as a whole value with `value`, as filter text: the
// value is a literal that no character of it can end.
std::string WholeValueIs(std::string_view field, std::string_view value);

// The value with its trailing blanks removed.
std::string TrimRight(std::string_view text);

void Say(const MessageSink& messages, const std::string& text);

}  // namespace vux::pricing
