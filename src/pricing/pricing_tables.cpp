/*
 * Opens pricing tables read-only and finds records in them through engine queries. While a
 * TableScope lives, its map holds idle handles by name. OpenPricingTable takes a handle out of the
 * map, and TableReturn, the deleter of each PricingTable, puts it back on release, so repeated
 * look-ups reuse one open table. With no scope the deleter just closes the table.
 */
#include "pricing/pricing_tables.h"

#include "store/paths.h"
#include "store/tables.h"
#include "store/texts.h"
#include "xbase/index_table.h"
#include "xbase/literal.h"
#include "xbase/query.h"
#include "xbase/relation.h"

#include <map>

namespace vux::pricing {

namespace {

// The idle handles of the live scope, by table name; null without a scope.
std::map<std::string, std::unique_ptr<xbase::Table>, std::less<>>* keptTables = nullptr;

}  // namespace

void TableReturn::operator()(xbase::Table* table) const {
    std::unique_ptr<xbase::Table> owned(table);
    if (!keptTables || !owned) return;
    // A second handle of the same table (a nested look-up) is closed.
    keptTables->try_emplace(name, std::move(owned));
}

// Only the outermost scope creates and owns the map; nested scopes share it.
TableScope::TableScope() {
    if (keptTables) return;
    keptTables = new std::map<std::string, std::unique_ptr<xbase::Table>, std::less<>>();
    owner_ = true;
}

// Deleting the map closes the idle handles. A handle still out is closed by its deleter later,
// because the map is then null.
TableScope::~TableScope() {
    if (!owner_) return;
    delete keptTables;
    keptTables = nullptr;
}

PricingTable OpenPricingTable(std::string_view name, const MessageSink* messages) {
    if (keptTables) {
        // Taking the handle out of the map means a nested look-up of the same table opens a second
        // handle instead of sharing this one.
        auto kept = keptTables->find(name);
        if (kept != keptTables->end()) {
            PricingTable table(kept->second.release(), TableReturn{std::string(name)});
            keptTables->erase(kept);
            (void)xbase::SelectTag(*table, "");  // record order never fails
            return table;
        }
    }
    const std::string devicePath = store::TablePath(name);
    if (!store::FileExists(devicePath + ".DBF")) {
        if (messages) Say(*messages, store::FillPlaceholder(store::texts::kTableMissing, devicePath));
        return nullptr;
    }
    auto host = store::HostPath(devicePath);
    auto table = host.ok() ? xbase::Table::Open(host.value(), xbase::OpenOptions{.readOnly = true})
                           : Result<std::unique_ptr<xbase::Table>>(host.status());
    if (!table.ok()) {
        if (messages)
            Say(*messages, store::FillPlaceholder(store::texts::kCannotOpenTableNamed, devicePath));
        return nullptr;
    }
    // A missing or damaged index only makes the look-ups scan.
    (void)xbase::AttachProductionIndex(*table.value());
    return PricingTable(table.value().release(), TableReturn{std::string(name)});
}

uint32_t FirstMatch(xbase::Table& table, const std::string& filter) {
    auto relation = xbase::Relation::Create(table);
    if (!relation.ok()) return 0;
    auto query = xbase::Query::Create(*relation.value(), filter);
    if (!query.ok() || !query.value()->Top()) {
        // Moving to end of file leaves no stale record current after a failed search.
        table.GoEof();
        return 0;
    }
    return table.RecNo();
}

std::string WholeValueIs(std::string_view field, std::string_view value) {
    // For field KUPEC the filter is KUPEC== followed by the value as a quoted literal.
    return std::string(field) + "==" + xbase::QuoteLiteral(value);
}

std::string TrimRight(std::string_view text) {
    // Only spaces are trimmed: "AB  " gives "AB", and an empty or all-blank value gives "".
    size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

void Say(const MessageSink& messages, const std::string& text) {
    if (messages) messages(text);
}

}  // namespace vux::pricing
