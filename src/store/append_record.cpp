#include "store/append_record.h"

namespace vux::store {

Status AppendRecord(DataTable& table, std::span<const FieldValue> values) {
    // Filled in memory and stored in one write: a failed value or a crash
    // never leaves a blank or partly filled record behind.
    return table.AppendWhole([&](DataTable& row) {
        for (const FieldValue& value : values) {
            Status s = value.number ? row.SetNumber(value.field, *value.number)
                                    : row.SetText(value.field, value.text);
            if (!s.ok()) return s;
        }
        return Status::Ok();
    });
}

}  // namespace vux::store
