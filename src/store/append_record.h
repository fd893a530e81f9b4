// Appending a record whole or not at all, for the store's callers that
// write a new row field by field.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "platform/status.h"
#include "store/data_table.h"

namespace vux::store {

// One field of a new record: table bytes for a character field, or a number.
struct FieldValue {
    FieldValue(std::string_view field, std::string_view text) : field(field), text(text) {}
    FieldValue(std::string_view field, double number) : field(field), number(number) {}
    std::string_view field;
    std::string_view text;
    std::optional<double> number;
};

// Appends a record holding `values`, made current, in one write: when a
// value cannot be set or the write fails, nothing is appended and that
// failure is returned.
Status AppendRecord(DataTable& table, std::span<const FieldValue> values);
inline Status AppendRecord(DataTable& table, std::initializer_list<FieldValue> values) {
    return AppendRecord(table, std::span<const FieldValue>(values.begin(), values.size()));
}

}  // namespace vux::store
