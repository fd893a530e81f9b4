#include "store/append_record.h"

namespace vux::store {

Status AppendRecord(DataTable& table, std::span<const FieldValue> values) {
    const uint32_t before = table.RecordCount();
    Status s = table.AppendBlank();
    for (const FieldValue& value : values) {
        if (!s.ok()) break;
        s = value.number ? table.SetNumber(value.field, *value.number)
                         : table.SetText(value.field, value.text);
    }
    if (s.ok() || table.RecordCount() == before) return s;
    if (Status undone = table.DeleteRecordsFrom(before + 1); !undone.ok())
        return undone.WithContext("a partly written record stays (" + s.ToString() + ")");
    return s;
}

}  // namespace vux::store
