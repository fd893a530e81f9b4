// Catalogue rows written as field=value texts, the way set-up scripts, the
// demo data and tests give them: converted once, here, to what a table
// stores.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"
#include "store/catalogue.h"
#include "store/data_table.h"

namespace vux::store {

// Field name and value, both UTF-8; numbers in decimal with a point.
using FieldTexts = std::vector<std::pair<std::string, std::string>>;

// One value ready for a table: the field as the catalogue spells it and the
// code page's bytes of a text, or the number of a numeric field.
struct StoredValue {
    std::string field;
    std::string bytes;
    std::optional<double> number;
};

// Field names in any case. An unknown field ("table T has no field F") or a
// numeric field whose text is not a whole number ("F=V is not a number") is
// an InvalidArgument.
Result<std::vector<StoredValue>> ConvertFieldTexts(const TableLayout& layout,
                                                   const FieldTexts& row);

// Converts `row` and sets those fields of the current record of `table`.
Status SetFieldTexts(DataTable& table, const TableLayout& layout, const FieldTexts& row);
// Converts `row`, then appends it as a record whole or not at all
// (store/append_record.h): a row that does not convert changes nothing.
Status AppendFieldTexts(DataTable& table, const TableLayout& layout, const FieldTexts& row);

}  // namespace vux::store
