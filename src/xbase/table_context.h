// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// Tables as the expression language sees them: binds field names (plain for
// the first table, `alias->name` for any of them, alias = the table's file
// name without extension, any case) and reads the current record of each
// table when an expression is evaluated. Used by queries, relations and
// index keys. The tables must outlive the context.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "xbase/expression.h"
#include "xbase/table.h"

namespace vux::xbase {

class TableContext : public FieldBinder, public RecordContext {
  public:
    // Source 0 is `main`; further tables are sources 1, 2, ...
    explicit TableContext(Table& main, std::vector<Table*> others = {});

    std::optional<FieldBinding> Bind(std::string_view alias, std::string_view name) const override;
    Value FieldValue(uint32_t source, uint32_t field) const override;
    std::optional<std::string_view> FieldText(uint32_t source, uint32_t field) const override;
    // Of the main table.
    bool Deleted() const override;
    uint32_t RecNo() const override;

  private:
    std::vector<Table*> tables_;
};

// The text a value is sought by in an index order: character values as they
// are, numbers in their shortest decimal form, dates as YYYYMMDD, logicals T/F.
std::string SeekText(const Value& value);

}  // namespace vux::xbase
