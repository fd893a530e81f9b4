#include "pricing/pricing_tables.h"

#include "store/paths.h"
#include "store/tables.h"
#include "store/texts.h"
#include "xbase/index_table.h"
#include "xbase/literal.h"
#include "xbase/query.h"
#include "xbase/relation.h"

namespace vux::pricing {

std::unique_ptr<xbase::Table> OpenPricingTable(std::string_view name, const MessageSink* messages) {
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
    // Opened with its production index; a missing or damaged one only
    // makes the look-ups scan.
    return std::move(table.value());
}

uint32_t FirstMatch(xbase::Table& table, const std::string& filter) {
    auto relation = xbase::Relation::Create(table);
    if (!relation.ok()) return 0;
    auto query = xbase::Query::Create(*relation.value(), filter);
    if (!query.ok() || !query.value()->Top()) {
        table.GoEof();
        return 0;
    }
    return table.RecNo();
}

std::string WholeValueIs(std::string_view field, std::string_view value) {
    return std::string(field) + "==" + xbase::QuoteLiteral(value);
}

void Say(const MessageSink& messages, const std::string& text) {
    if (messages) messages(text);
}

}  // namespace vux::pricing
