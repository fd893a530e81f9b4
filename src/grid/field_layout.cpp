/*
 * Keeps, for the main and the linked table, a shown flag and a column position per field in slots
 * indexed from 1 (slot 0 unused), and turns them into the grid's column map and column count. The
 * setters drop out-of-range field numbers, so every stored position lies in 0..kMaxFields and
 * ColumnMap can index placed[c - 1] without checks. Explicit positions, when any is set, override
 * the shown flags.
 */
#include "grid/field_layout.h"

#include <algorithm>

namespace vux::grid {

namespace {
bool InRange(int field) {
    return field >= 1 && field <= FieldLayout::kMaxFields;
}
}  // namespace

void FieldLayout::Reset() {
    main_.shown.fill(true);
    linked_.shown.fill(false);
    main_.column.fill(0);
    linked_.column.fill(0);
}

void FieldLayout::SetShown(GridTable table, int field, bool shown) {
    if (InRange(field)) Of(table).shown[field] = shown;
}

void FieldLayout::SetColumn(GridTable table, int field, int column) {
    if (InRange(field) && column >= 0 && column <= kMaxFields) Of(table).column[field] = column;
}

bool FieldLayout::Shown(GridTable table, int field) const {
    return InRange(field) && Of(table).shown[field];
}

std::vector<ColumnSource> FieldLayout::ColumnMap(int mainFields, int linkedFields) const {
    // Explicit positions: entry c-1 for position c; the map ends at the
    // first position nobody took.
    std::array<ColumnSource, kMaxFields> placed{};
    bool anyPlaced = false;
    for (int f = 1; f <= kMaxFields; ++f) {
        // A later write to the same position wins: with main field 3 and linked field 5 both at
        // column 2, entry 1 becomes Linked 5.
        if (int c = main_.column[f]; c >= 1) {
            placed[c - 1] = {GridTable::Main, f};
            anyPlaced = true;
        }
        if (int c = linked_.column[f]; linkedFields > 0 && c >= 1) {
            placed[c - 1] = {GridTable::Linked, f};
            anyPlaced = true;
        }
    }
    std::vector<ColumnSource> map;
    if (anyPlaced) {
        for (const ColumnSource& entry : placed) {
            // A gap ends the map: positions 1 and 3 set with 2 empty give a one-column map.
            if (entry.field == 0) break;
            map.push_back(entry);
        }
        return map;
    }
    for (int f = 1; f <= std::min(mainFields, kMaxFields); ++f)
        if (main_.shown[f]) map.push_back({GridTable::Main, f});
    // The linked table's first field is its key, already shown on the main side.
    for (int f = 2; f <= std::min(linkedFields, kMaxFields); ++f)
        if (linked_.shown[f]) map.push_back({GridTable::Linked, f});
    return map;
}

int FieldLayout::ColumnCount(int mainFields, int linkedFields) const {
    // Example: 5 main fields with one hidden, plus 2 shown linked fields, give 6 columns.
    int count = mainFields;
    for (int f = 1; f <= std::min(mainFields, kMaxFields); ++f)
        if (!main_.shown[f]) --count;
    for (int f = 1; f <= std::min(linkedFields, kMaxFields); ++f)
        if (linked_.shown[f]) ++count;
    return count;
}

}  // namespace vux::grid
