/*
 * Builds and inspects small xbase tables for grid tests, working on the host file that
 * store::HostPath gives for each device path. Every helper opens or creates its table, does one
 * job and closes it again, so the grid under test later opens files that no helper still holds.
 * Failures are reported through gtest assertions, which return from the helper itself rather than
 * from the calling test.
 */
#include "grid/grid_tables.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "store/paths.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace vux::grid::testing {

std::string DevicePath(const std::string& name) {
    return "\\My documents\\vux\\" + name;
}

static std::filesystem::path Host(const std::string& name) {
    return store::HostPath(DevicePath(name)).value();
}

std::string CodeOf(int record) {
    char code[16];  // room for any int
    // Five zero-padded digits: record 7 gives "R00007", six characters, the width of the CODE
    // field made by MakeNumberedTable.
    std::snprintf(code, sizeof code, "R%05d", record);
    return code;
}

void MakeTable(const std::string& name, const xbase::Schema& schema,
               const std::vector<std::vector<std::string>>& rows) {
    auto table = xbase::Table::Create(Host(name), schema);
    ASSERT_TRUE(table.ok()) << table.status().ToString();
    xbase::Table& t = *table.value();
    for (const auto& row : rows) {
        ASSERT_TRUE(t.AppendBlank().ok());
        // Field numbers are 1-based; texts past the schema are ignored, and a short row leaves its
        // remaining fields as AppendBlank left them.
        for (size_t f = 0; f < row.size() && f < schema.size(); ++f) {
            const int number = static_cast<int>(f) + 1;
            // Character fields take the text as is; every other type goes through std::stod with
            // an empty text read as "0", so a non-numeric text throws.
            Status s = schema[f].type == xbase::FieldType::Character
                           ? t.SetStr(number, row[f])
                           : t.SetNumber(number, std::stod(row[f].empty() ? "0" : row[f]));
            ASSERT_TRUE(s.ok()) << s.ToString();
        }
    }
    ASSERT_TRUE(t.Close().ok());
}

void MakeNumberedTable(const std::string& name, int records) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= records; ++i)
        rows.push_back({CodeOf(i), "name " + std::to_string(i), std::to_string(i / 4.0)});
    MakeTable(name,
              {{"CODE", xbase::FieldType::Character, 6},
               {"NAME", xbase::FieldType::Character, 12},
               {"QTY", xbase::FieldType::Numeric, 8, 2}},
              rows);
}

void DeleteRecord(const std::string& name, int recno) {
    auto table = xbase::Table::Open(Host(name));
    ASSERT_TRUE(table.ok());
    // Record numbers are 1-based, and a failed Go stops the helper before anything is deleted.
    ASSERT_TRUE(table.value()->Go(static_cast<uint32_t>(recno)));
    ASSERT_TRUE(table.value()->Delete().ok());
    ASSERT_TRUE(table.value()->Close().ok());
}

void MakeIndex(const std::string& name,
               const std::vector<std::pair<std::string, std::string>>& tags) {
    auto table = xbase::Table::Open(Host(name));
    ASSERT_TRUE(table.ok());
    std::vector<xbase::IndexTagSpec> specs;
    // Every tag gets the same FOR condition, so deleted records have no keys in any of them.
    for (const auto& [tag, field] : tags) specs.push_back({tag, field, ".NOT. DELETED()"});
    Status s = xbase::CreateIndex(*table.value(), specs);
    ASSERT_TRUE(s.ok()) << s.ToString();
    ASSERT_TRUE(table.value()->Close().ok());
}

std::string StoredField(const std::string& name, int recno, int field) {
    auto table = xbase::Table::Open(Host(name));
    // Returns "?" instead of an empty text when the table won't open or the record can't be
    // reached, so a miss can't pass for a blank field.
    if (!table.ok() || !table.value()->Go(static_cast<uint32_t>(recno))) return "?";
    return table.value()->Str(field);
}

}  // namespace vux::grid::testing
