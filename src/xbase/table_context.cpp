/*
 * Reads the fields of a main table and of related tables for the expression language. Bind runs
 * once per field reference and turns an optional alias plus a field name into a source index and a
 * field number. FieldValue and FieldText then read that slot from whatever record each table holds
 * at evaluation time. Source 0 is the main table, and it alone answers Deleted and RecNo. SeekText
 * turns an evaluated value into the text that an index seek compares against.
 */
#include "xbase/table_context.h"

#include <cstdio>

namespace vux::xbase {

TableContext::TableContext(Table& main, std::vector<Table*> others) {
    tables_.push_back(&main);
    for (Table* t : others) tables_.push_back(t);
}

std::optional<FieldBinding> TableContext::Bind(std::string_view alias,
                                               std::string_view name) const {
    for (size_t source = 0; source < tables_.size(); ++source) {
        Table& t = *tables_[source];
        // An empty alias tries only source 0. A named alias is checked against the tables in
        // order, and the first match is the only table searched: a missing field there returns
        // nullopt at once, and later tables are not tried.
        if (alias.empty() ? source != 0 : !NamesEqual(alias, t.alias())) continue;
        int number = t.FieldNumber(name);
        if (number == 0) return std::nullopt;
        const FieldInfo& f = t.FieldAt(number);
        char type = static_cast<char>(f.type);
        // Fields that IsMemo accepts are reported as 'M' whatever their stored type letter.
        if (f.IsMemo()) type = 'M';
        return FieldBinding{static_cast<uint32_t>(source), static_cast<uint32_t>(number), type,
                            static_cast<uint16_t>(f.width), f.decimals};
    }
    return std::nullopt;
}

Value TableContext::FieldValue(uint32_t source, uint32_t field) const {
    if (source >= tables_.size()) return Value();
    Table& t = *tables_[source];
    int number = static_cast<int>(field);
    // Field numbers are 1-based, so 0 or anything past FieldCount reads as the default Value, the
    // empty character value.
    if (number < 1 || number > t.FieldCount()) return Value();
    const FieldInfo& f = t.FieldAt(number);
    switch (f.type) {
        case FieldType::Character:
            return Value::Character(t.Raw(number));
        case FieldType::Memo:
        case FieldType::General:
        case FieldType::Picture: {
            auto memo = t.Memo(number);
            // A memo that cannot be read gives empty text, not an error.
            return Value::Character(memo.ok() ? *memo : std::string());
        }
        case FieldType::Numeric:
        case FieldType::Float:
        case FieldType::Integer:
        case FieldType::Currency:
        case FieldType::Double:
            return Value::Numeric(t.Number(number));
        case FieldType::Date:
        case FieldType::DateTime: {
            auto d = t.DateValue(number);
            // A date the table cannot read becomes kEmptyDate (0).
            return Value::Date(d ? static_cast<int32_t>(JulianDay(*d)) : kEmptyDate);
        }
        case FieldType::Logical:
            return Value::Logical(t.Logical(number));
        default:
            return Value();
    }
}

std::optional<std::string_view> TableContext::FieldText(uint32_t source, uint32_t field) const {
    if (source >= tables_.size()) return std::nullopt;
    Table& t = *tables_[source];
    int number = static_cast<int>(field);
    // Only Character fields give a direct view of the stored bytes; every other type returns
    // nullopt.
    if (number < 1 || number > t.FieldCount() || t.FieldAt(number).type != FieldType::Character)
        return std::nullopt;
    return t.RawAt(number);
}

bool TableContext::Deleted() const {
    // The constructor always stores the main table first, so index 0 exists.
    return tables_[0]->Deleted();
}

uint32_t TableContext::RecNo() const {
    return tables_[0]->RecNo();
}

std::string SeekText(const Value& value) {
    switch (value.type()) {
        case ValueType::Character:
            return value.text();
        case ValueType::Numeric: {
            char buf[40];
            // %.15g prints up to 15 significant digits without trailing zeros, for example 12.5 ->
            // "12.5" and 100.0 -> "100".
            std::snprintf(buf, sizeof buf, "%.15g", value.number());
            return buf;
        }
        case ValueType::Date:
            return FormatDtos(value.julianDay());
        case ValueType::Logical:
            return value.logical() ? "T" : "F";
    }
    return std::string();
}

}  // namespace vux::xbase
