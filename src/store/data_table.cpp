/*
 * Wraps an xbase::Table behind DataTable's Impl and adds one flag, onRecord, that walks, seeks and
 * appends keep and that UpdateWhole and DeleteCurrent check first. Open, Create and RebuildIndex
 * map the device path to a host path before touching xbase; Create and RebuildIndex turn the
 * catalogue layout into xbase schema and tag specs. First, Next and SeekExact move the cursor past
 * deleted records and record whether it rests on a live one. Close releases the table once, so
 * later calls and the destructor find nothing to close.
 */
#include "store/data_table.h"

#include "platform/text.h"
#include "store/paths.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace vux::store {

struct DataTable::Impl {
    std::unique_ptr<xbase::Table> table;
    // True only while the cursor rests on a live record reached by a walk, seek or append; Next
    // refuses to move without it.
    bool onRecord = false;

    // Moves forward from the cursor until a live record; false at the end.
    bool SettleOnLive() {
        while (!table->Eof()) {
            if (!table->Deleted()) return onRecord = true;
            // A failed skip ends the walk as the end of the table would.
            if (!table->Skip(1)) break;
        }
        return onRecord = false;
    }
};

namespace {

std::vector<xbase::IndexTagSpec> TagsOf(const TableLayout& layout) {
    std::vector<xbase::IndexTagSpec> specs;
    for (const TagLayout& t : layout.tags) specs.push_back({t.name, t.expression, t.filter});
    return specs;
}

xbase::Schema SchemaOf(const TableLayout& layout) {
    xbase::Schema schema;
    for (const FieldLayout& f : layout.fields) {
        // The layout's type letter becomes the xbase field type by its character value.
        schema.push_back({f.name, static_cast<xbase::FieldType>(f.type), f.width, f.decimals});
    }
    return schema;
}

}  // namespace

std::string TrimRight(std::string_view text) {
    return std::string(text::TrimRight(text));
}

std::string Trim(std::string_view text) {
    return std::string(text::Trim(text));
}

DataTable::DataTable(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DataTable::DataTable(DataTable&&) noexcept = default;
DataTable& DataTable::operator=(DataTable&&) noexcept = default;
DataTable::~DataTable() {
    // Callers that store changes close first and check; here only what was
    // read is left, or an error path that has reported already.
    (void)Close();
}

Result<DataTable> DataTable::Open(const std::string& devicePath) {
    auto path = HostPath(devicePath);
    if (!path.ok()) return path.status();
    // Opening attaches the production index; without a readable one the
    // table still serves: seeks scan instead.
    auto table = xbase::Table::Open(path.value());
    if (!table.ok()) return table.status();
    auto impl = std::make_unique<Impl>();
    impl->table = std::move(table.value());
    // onRecord starts false: nothing is current until First, SeekExact or an append.
    return DataTable(std::move(impl));
}

Status DataTable::Create(const std::string& devicePath, const TableLayout& layout, bool withIndex) {
    auto path = HostPath(devicePath);
    if (!path.ok()) return path.status();
    auto table = xbase::Table::Create(path.value(), SchemaOf(layout));
    if (!table.ok()) return table.status();
    if (withIndex) {
        if (Status s = xbase::CreateIndex(*table.value(), TagsOf(layout)); !s.ok()) return s;
    }
    // The close status is returned so that a failed write of the new table is reported.
    return table.value()->Close();
}

Status DataTable::RebuildIndex(const std::string& devicePath, const TableLayout& layout) {
    auto path = HostPath(devicePath);
    if (!path.ok()) return path.status();
    auto table = xbase::Table::Open(path.value());
    if (!table.ok()) return table.status();
    if (Status s = xbase::CreateIndex(*table.value(), TagsOf(layout)); !s.ok()) return s;
    return table.value()->Close();
}

Status DataTable::Close() {
    // A closed or moved-from table has nothing left to close, so a second Close or the destructor
    // after Close returns Ok.
    if (!impl_ || !impl_->table) return Status::Ok();
    Status s = impl_->table->Close();
    impl_->table.reset();
    return s;
}

bool DataTable::SelectTag(std::string_view tag) {
    return xbase::SelectTag(*impl_->table, tag).ok();
}

bool DataTable::First() {
    // Top fails on an empty table; the cursor is then off any record.
    if (!impl_->table->Top()) return impl_->onRecord = false;
    return impl_->SettleOnLive();
}

bool DataTable::Next() {
    // Example: records 1 and 2 deleted, 3 live; First lands on 1, skips to 3 and is on it; Next
    // skips to the end and returns false.
    if (!impl_->onRecord || !impl_->table->Skip(1)) return impl_->onRecord = false;
    return impl_->SettleOnLive();
}

bool DataTable::OnRecord() const {
    return impl_ && impl_->onRecord;
}

bool DataTable::SeekExact(std::string_view tag, std::string_view field, std::string_view value) {
    // Trailing blanks are dropped on both sides: "AB  " matches stored "AB        " but not "ABC".
    const std::string wanted = TrimRight(value);
    if (SelectTag(tag)) {
        // A seek error drops to the scan below; a seek that runs but finds nothing returns false
        // without scanning.
        auto hit = xbase::SeekWhole(*impl_->table, value);
        if (hit.ok()) {
            // The tag keeps live records only; the field check guards the
            // whole-value rule whatever the key expression.
            impl_->onRecord = hit->found && !impl_->table->Eof();
            return impl_->onRecord && TrimRight(impl_->table->Str(field)) == wanted;
        }
    }
    // Without a usable tag: the first live record in record order (leaving
    // a tag never fails in a way that changes the scan).
    (void)xbase::SelectTag(*impl_->table, "");
    // When nothing matches, the walk ends with onRecord false, as the header promises.
    for (bool on = First(); on; on = Next()) {
        if (TrimRight(impl_->table->Str(field)) == wanted) return true;
    }
    return false;
}

uint32_t DataTable::RecordCount() const {
    return impl_->table->RecordCount();
}
uint32_t DataTable::RecNo() const {
    return impl_->table->RecNo();
}

std::string DataTable::Text(std::string_view field) const {
    return impl_->table->Str(field);
}
std::string DataTable::TextAt(int position) const {
    return impl_->table->Str(position);
}
double DataTable::Number(std::string_view field) const {
    return impl_->table->Number(field);
}
double DataTable::NumberAt(int position) const {
    return impl_->table->Number(position);
}

Status DataTable::SetText(std::string_view field, std::string_view bytes) {
    return impl_->table->SetStr(field, bytes);
}

Status DataTable::SetTextAt(int position, std::string_view bytes) {
    return impl_->table->SetStr(position, bytes);
}

int DataTable::FieldCount() const {
    return impl_->table->FieldCount();
}

Status DataTable::SetNumber(std::string_view field, double value) {
    return impl_->table->SetNumber(field, value);
}

Status DataTable::AppendBlank() {
    Status s = impl_->table->AppendBlank();
    // A failed append leaves no record current.
    impl_->onRecord = s.ok();
    return s;
}

Status DataTable::AppendWhole(const std::function<Status(DataTable&)>& fill) {
    // Off any record while the append is pending, so a failed fill leaves nothing current.
    impl_->onRecord = false;
    if (Status s = impl_->table->BeginAppend(); !s.ok()) return s;
    if (Status s = fill(*this); !s.ok()) {
        impl_->table->CancelAppend();
        return s;
    }
    Status s = impl_->table->FinishAppend();
    impl_->onRecord = s.ok();
    return s;
}

Status DataTable::UpdateWhole(const std::function<Status(DataTable&)>& change) {
    // Without a current record there is nothing to copy and change.
    if (!impl_->onRecord) return Status::InvalidArgument("no current record");
    if (Status s = impl_->table->BeginUpdate(); !s.ok()) return s;
    if (Status s = change(*this); !s.ok()) {
        impl_->table->CancelAppend();
        return s;
    }
    return impl_->table->FinishUpdate();
}

Status DataTable::DeleteCurrent() {
    if (!impl_->onRecord) return Status::InvalidArgument("no current record");
    return impl_->table->Delete();
}

Status DataTable::DeleteAllAndPack() {
    // Mark first, then pack: the same result as emptying, through the same
    // steps an index follows on every delete.
    for (uint32_t r = 1; r <= impl_->table->RecordCount(); ++r) {
        // A failed move stops here with the marks made so far and no pack.
        if (!impl_->table->Go(r)) return impl_->table->lastError();
        if (!impl_->table->Deleted()) {
            if (Status s = impl_->table->Delete(); !s.ok()) return s;
        }
    }
    return Pack();
}

Status DataTable::Pack() {
    // Packing renumbers the records, so the old position no longer names a record.
    impl_->onRecord = false;
    return impl_->table->Pack();
}

Status DataTable::DeleteRecordsFrom(uint32_t recno) {
    // Example: ten records and `recno` 8 mark 8, 9 and 10, and the pack leaves 7; a `recno` past
    // the end marks nothing but still packs.
    for (uint32_t r = recno; r <= impl_->table->RecordCount(); ++r) {
        if (!impl_->table->Go(r)) return impl_->table->lastError();
        if (Status s = impl_->table->Delete(); !s.ok()) return s;
    }
    return Pack();
}

}  // namespace vux::store
