#include "grid/gridctrl.h"

#include <algorithm>
#include <fstream>

#include "platform/codepage.h"
#include "state/settings.h"
#include "store/catalogue.h"
#include "store/paths.h"
#include "window/messages.h"
#include "xbase/field_codec.h"
#include "xbase/index_table.h"
#include "xbase/key_order.h"

namespace vux::grid {

namespace {

constexpr const char* kCannotOpenTable = "Ne morem odpreti tabele";
constexpr const char* kCannotOpenLog = "Ne morem odpreti loga!";

Result<std::unique_ptr<xbase::Table>> OpenTable(const std::string& devicePath) {
    auto path = store::HostPath(devicePath);
    if (!path.ok()) return path.status();
    return xbase::Table::Open(path.value());
}

// The tag's order. An index that is damaged or missing is not trusted, and
// reads go on without it (as everywhere in the program): the rows then
// follow keys computed from the records by the program's own definition of
// the tag (store/catalogue.h). A sound index without the tag is an error.
Status SelectTagOrKeys(xbase::Table& table, const std::string& tag) {
    Status s = xbase::SelectTag(table, tag);
    if (s.ok()) return s;
    xbase::TableIndex* index = xbase::IndexOf(table);
    if (index && index->damage().ok() && !index->untrusted()) return s;
    const store::TableLayout* layout = store::FindLayout(table.alias());
    if (!layout) return s;
    for (const store::TagLayout& def : layout->tags) {
        if (xbase::NamesEqual(def.name, tag))
            return xbase::SelectKeyOrder(table, def.expression, def.filter);
    }
    return s;
}

}  // namespace

int GridBlockSize() {
    // Fewer rows than one screen would make every paint read again.
    return std::max(10, state::CurrentSettings().blockSize);
}

CGridCtrl::~CGridCtrl() {
    CloseTables();
}

void CGridCtrl::ResetFieldLayout() {
    layout_.Reset();
    headers_.assign(FieldLayout::kMaxFields, {});
    columnMap_.clear();
}

void CGridCtrl::SetFieldShown(GridTable table, int field, bool shown) {
    layout_.SetShown(table, field, shown);
}

void CGridCtrl::SetFieldColumn(GridTable table, int field, int column) {
    layout_.SetColumn(table, field, column);
}

bool CGridCtrl::AttachTable(const std::string& tablePath, const std::string& tag,
                            const std::string& filter, const std::string& linkedTablePath,
                            const std::string& linkExpression, const std::string& linkedTag) {
    // A second attach without a detach first lets go of the first tables.
    DetachTable();

    auto fail = [this] {
        CloseTables();
        window::CurrentMessages().Show(kCannotOpenTable);
        return false;
    };
    auto main = OpenTable(tablePath);
    if (!main.ok()) return fail();
    main_ = std::move(main.value());

    // The rows follow the tag's order (and leave out what its FOR
    // condition excludes); without one, record order.
    if (!tag.empty() && !SelectTagOrKeys(*main_, tag).ok()) return fail();
    if (!linkedTablePath.empty()) {
        auto linked = OpenTable(linkedTablePath);
        if (!linked.ok()) return fail();
        linked_ = std::move(linked.value());
        // Linked records are sought in this tag: without it there is no link.
        if (!SelectTagOrKeys(*linked_, linkedTag).ok()) return fail();
        // Linked records are sought only when shown: find out now whether
        // the order can seek at all.
        if (!linked_->Seek("").ok()) return fail();
    }
    auto rows = GridRows::Make(*main_, linked_.get(), linkExpression, filter);
    if (!rows.ok()) return fail();
    rows_ = std::move(rows.value());

    relationMode_ = !filter.empty() || linked_;
    orderFollowsData_ = !tag.empty() || !filter.empty();
    int64_t count = 0;
    if (relationMode_ && filter.empty() && tag.empty()) {
        // A linked table alone: every record in record order is one row, so
        // the pass would count the file's records.
        count = main_->RecordCount();
    } else if (relationMode_) {
        // One pass over the matching rows: the only way to know how many.
        for (bool on = rows_->Top(); on; on = rows_->Skip(1)) ++count;
        if (!rows_->lastError().ok()) return fail();  // a filter or link that fails
    } else {
        count = main_->RecordCount();  // deleted records included, as the file counts
    }
    rows_->Top();
    recordCount_ = static_cast<int>(std::min<int64_t>(count, INT32_MAX - 1));

    windowSize_ = GridBlockSize();
    first_ = last_ = 0;
    cursor_ = 0;
    forward_ = true;
    rowsRead_ = 0;

    editable_ = false;
    background_ = kAttachedBackground;

    const int mainFields = main_->FieldCount();
    const int linkedFields = linked_ ? linked_->FieldCount() : 0;
    columnMap_ = layout_.ColumnMap(mainFields, linkedFields);
    headers_.assign(FieldLayout::kMaxFields, {});
    for (size_t c = 0; c < columnMap_.size() && c < headers_.size(); ++c) {
        const ColumnSource& source = columnMap_[c];
        xbase::Table& t = source.table == GridTable::Main ? *main_ : *linked_;
        if (source.field <= t.FieldCount())
            headers_[c] = CurrentCodePage().ToUtf8(t.FieldAt(source.field).name);
    }
    columnCount_ = layout_.ColumnCount(mainFields, linkedFields);
    rowCount_ = recordCount_ + 1;
    columnWidths_.assign(static_cast<size_t>(columnCount_), kDefaultColumnWidth);
    window_.Clear(columnCount_);
    bound_ = true;
    return true;
}

void CGridCtrl::DetachTable() {
    if (!bound_) return;
    cursor_ = 0;
    forward_ = true;
    rowCount_ = columnCount_ = 0;
    columnWidths_.clear();
    window_.Clear(0);
    first_ = last_ = 0;
    recordCount_ = 0;
    CloseTables();
    bound_ = false;
}

void CGridCtrl::CloseTables() {
    rows_.reset();
    if (main_) (void)main_->Close();
    if (linked_) (void)linked_->Close();
    main_.reset();
    linked_.reset();
}

void CGridCtrl::SetColumnWidth(int col, int width) {
    if (col < 0 || col >= columnCount_ || width < 0) return;
    columnWidths_[static_cast<size_t>(col)] = width;
}

int CGridCtrl::ColumnWidth(int col) const {
    if (col < 0 || col >= static_cast<int>(columnWidths_.size())) return kDefaultColumnWidth;
    return columnWidths_[static_cast<size_t>(col)];
}

std::string CGridCtrl::HeaderText(int col) const {
    if (col < 0 || col >= static_cast<int>(headers_.size())) return {};
    return headers_[static_cast<size_t>(col)];
}

bool CGridCtrl::HandleDataNotification(GridNotification& n) {
    switch (n.code) {
        case kGridGetDisplayText:
            n.text = n.row == 0 ? (bound_ ? HeaderText(n.col) : std::string())
                                : CachedCellText(n.row, n.col);
            return true;
        case kGridCacheHint:
            Fetch(n.fromRow, n.toRow);
            return true;
        default:
            return false;
    }
}

std::string CGridCtrl::CellText(int row, int col) {
    GridNotification n;
    n.code = kGridGetDisplayText;
    n.controlId = controlId_;
    n.row = row;
    n.col = col;
    HandleDataNotification(n);
    return n.text;
}

void CGridCtrl::CacheHint(int first, int last) {
    GridNotification n;
    n.code = kGridCacheHint;
    n.controlId = controlId_;
    n.fromRow = first;
    n.toRow = last;
    HandleDataNotification(n);
}

std::string CGridCtrl::CachedCellText(int row, int col) const {
    if (!bound_ || row < 1) return {};
    if (!(first_ < row && row <= last_)) return {};
    return window_.Text(row - 1, col);
}

// Cache hint: keeps what the new window shares with the old one and reads
// the rest, stepping the table from where it stands.
void CGridCtrl::Fetch(int rmin, int rmax) {
    if (!bound_ || rmin < 0) return;
    if (first_ < rmin && rmax <= last_) return;
    WindowPlacement p = PlaceWindow(first_, rmin, std::max(rmin, rmax), windowSize_, recordCount_);
    forward_ = p.forward;

    window_.Keep(p.first, p.last, p.forward ? p.first : p.last);
    const int64_t keptFrom = window_.start(), keptTo = window_.end();
    first_ = p.first;
    last_ = p.last;
    if (window_.count() == 0) {
        if (p.forward)
            ReadForward(p.first, p.last);
        else
            ReadBackward(p.last - 1, p.first);
        return;
    }
    // The side nearer the scroll's direction first.
    if (p.forward) {
        ReadForward(keptTo, p.last);
        ReadBackward(keptFrom - 1, p.first);
    } else {
        ReadBackward(keptFrom - 1, p.first);
        ReadForward(keptTo, p.last);
    }
}

bool CGridCtrl::StepForward() {
    if (rows_->AtEnd()) return false;
    ++cursor_;  // after the last row the cursor counts one past it
    return rows_->Skip(1);
}

bool CGridCtrl::StepBack() {
    if (!rows_->Skip(-1)) return false;  // on the first row (or no rows): it stays
    --cursor_;
    return true;
}

bool CGridCtrl::MoveCursorTo(int64_t target) {
    while (cursor_ < target)
        if (!StepForward()) return false;
    while (cursor_ > target)
        if (!StepBack()) return false;
    return !rows_->AtEnd();
}

void CGridCtrl::ReadForward(int64_t from, int64_t to) {
    if (from >= to || window_.end() != from) return;
    if (!MoveCursorTo(from)) return;
    for (int64_t i = from; i < to; ++i) {
        window_.Append(ReadRow());
        if (!StepForward()) return;  // the table ended: the rest stay empty
    }
}

void CGridCtrl::ReadBackward(int64_t from, int64_t downTo) {
    if (from < downTo || window_.start() != from + 1) return;
    if (!MoveCursorTo(from)) return;
    for (int64_t i = from; i >= downTo; --i) {
        window_.Prepend(ReadRow());
        if (!StepBack()) return;  // the first row: nothing before it
    }
}

std::vector<std::string> CGridCtrl::ReadRow() {
    ++rowsRead_;
    std::vector<std::string> texts(static_cast<size_t>(columnCount_));
    for (size_t c = 0; c < texts.size() && c < columnMap_.size(); ++c) {
        const ColumnSource& source = columnMap_[c];
        texts[c] = CurrentCodePage().ToUtf8(rows_->Text(source.table, source.field));
    }
    return texts;
}

template <typename Use>
bool CGridCtrl::AtRow(int row, Use use) {
    if (!bound_ || row < 1) return false;
    GridRows::Mark where = rows_->Save();
    const int64_t steps = static_cast<int64_t>(row - 1) - cursor_;
    bool onRow = rows_->Skip(steps) && !rows_->AtEnd();
    // A row past the end (or before the first) is no record: stepping back
    // the same distance from where the move stopped would land elsewhere, so
    // the table goes back to its mark.
    if (onRow) use(rows_->main());
    rows_->Restore(where);
    return onRow;
}

std::string CGridCtrl::ReadRowField(int row, int field) {
    std::string text;
    AtRow(row, [&](xbase::Table& t) {
        if (field < 1 || field > t.FieldCount()) return;
        if (t.FieldAt(field).IsMemo()) {
            auto memo = t.Memo(field);
            if (memo.ok()) text = CurrentCodePage().ToUtf8(memo.value());
            return;
        }
        text = CurrentCodePage().ToUtf8(t.Str(field));
    });
    return text;
}

bool CGridCtrl::ReadRowFields(int row, int count, std::vector<std::string>& texts) {
    if (count < 0) return false;
    if (texts.size() < static_cast<size_t>(count) + 1) texts.resize(static_cast<size_t>(count) + 1);
    return AtRow(row, [&](xbase::Table& t) {
        for (int f = 1; f <= count; ++f) {
            if (f > t.FieldCount()) {
                texts[static_cast<size_t>(f)].clear();
                continue;
            }
            if (t.FieldAt(f).IsMemo()) {
                auto memo = t.Memo(f);
                texts[static_cast<size_t>(f)] =
                    memo.ok() ? CurrentCodePage().ToUtf8(memo.value()) : std::string();
            } else {
                texts[static_cast<size_t>(f)] = CurrentCodePage().ToUtf8(t.Str(f));
            }
        }
    });
}

bool CGridCtrl::WriteRowField(int row, int field, const std::string& text, double number) {
    bool written = false;
    AtRow(row, [&](xbase::Table& t) {
        if (field < 1 || field > t.FieldCount()) return;
        const xbase::FieldInfo& f = t.FieldAt(field);
        const bool character = f.type == xbase::FieldType::Character;
        Status s;
        if (!text.empty()) {
            std::string bytes = CurrentCodePage().FromUtf8(text);
            if (f.IsMemo())
                s = t.SetMemo(field, bytes);
            else if (character)
                s = t.SetStr(field, bytes);
            else
                s = t.SetNumber(field, xbase::ParseNumber(bytes));
        } else if (character) {
            auto formatted = xbase::FormatNumber(number, static_cast<int>(f.width), f.decimals);
            s = formatted.ok() ? t.SetStr(field, formatted.value()) : formatted.status();
        } else {
            s = t.SetNumber(field, number);
        }
        written = s.ok();
    });
    if (written) ForgetRows();
    return written;
}

void CGridCtrl::ForgetRows() {
    window_.Clear(columnCount_);
    first_ = last_ = 0;
    if (!orderFollowsData_) return;  // record order: every row stays where it was
    // Counting steps from a record that moved would name the wrong rows.
    rows_->Top();
    cursor_ = 0;
    forward_ = true;
}

bool CGridCtrl::ResetLogFile(const std::string& fileName) {
    std::string devicePath = fileName;
    if (devicePath.empty() || (devicePath[0] != '\\' && devicePath[0] != '/'))
        devicePath = "\\" + devicePath;
    auto path = store::HostPath(devicePath);
    bool ok = false;
    if (path.ok()) {
        std::ofstream file(path.value(), std::ios::binary | std::ios::trunc);
        ok = file.good();
    }
    if (!ok) window::CurrentMessages().Show(kCannotOpenLog);
    return ok;
}

}  // namespace vux::grid
