/*
 * Turns named field texts into a table's stored values by the table layout, then writes them
 * either into the current record (SetFieldTexts) or as a new appended record (AppendFieldTexts);
 * both convert every field before writing any.
 */
#include "store/field_texts.h"

#include <cstdlib>

#include "platform/codepage.h"
#include "platform/text.h"
#include "store/append_record.h"

namespace vux::store {

Result<std::vector<StoredValue>> ConvertFieldTexts(const TableLayout& layout,
                                                   const FieldTexts& row) {
    const CodePage& cp = CurrentCodePage();
    std::vector<StoredValue> values;
    values.reserve(row.size());
    for (const auto& [name, text] : row) {
        const std::string wanted = text::Upper(name);
        const FieldLayout* field = nullptr;
        for (const FieldLayout& f : layout.fields)
            if (f.name == wanted) field = &f;
        if (!field)
            return Status::InvalidArgument("table " + layout.name + " has no field " + name);
        StoredValue value{field->name, {}, std::nullopt};
        if (field->type == 'N') {
            char* end = nullptr;
            const double number = std::strtod(text.c_str(), &end);
            // strtod must consume all of the text: "" and "12x" are rejected. Other field types
            // take the text converted from UTF-8 to the current code page.
            if (text.empty() || *end != '\0')
                return Status::InvalidArgument(name + "=" + text + " is not a number");
            value.number = number;
        } else {
            value.bytes = cp.FromUtf8(text);
        }
        values.push_back(std::move(value));
    }
    return values;
}

Status SetFieldTexts(DataTable& table, const TableLayout& layout, const FieldTexts& row) {
    auto values = ConvertFieldTexts(layout, row);
    if (!values.ok()) return values.status();
    for (const StoredValue& v : *values) {
        Status s = v.number ? table.SetNumber(v.field, *v.number) : table.SetText(v.field, v.bytes);
        // Fields are written one at a time, so a failure here leaves the fields before it already
        // set in the record.
        if (!s.ok()) return Status::InvalidArgument(v.field + ": " + s.message());
    }
    return Status::Ok();
}

Status AppendFieldTexts(DataTable& table, const TableLayout& layout, const FieldTexts& row) {
    auto values = ConvertFieldTexts(layout, row);
    if (!values.ok()) return values.status();
    std::vector<FieldValue> fields;
    fields.reserve(values->size());
    for (const StoredValue& v : *values) {
        if (v.number)
            fields.emplace_back(v.field, *v.number);
        else
            fields.emplace_back(v.field, std::string_view(v.bytes));
    }
    return AppendRecord(table, fields);
}

}  // namespace vux::store
