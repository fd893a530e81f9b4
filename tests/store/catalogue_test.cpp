/*
 * Checks the table catalogue against the rules of the file format and against the places that read
 * fields by number. Every table in Catalogue() must have field names of at most 10 characters,
 * unique within the table and of type 'C' or 'N', plus at least one tag that indexes one of its
 * own fields and skips deleted records. FindLayout must match names regardless of case and give
 * nullptr for an unknown name, and RequiredTables() must keep a fixed order.
 */
#include "store/catalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace vux::store {
namespace {

TEST(Catalogue, NamesFitTheFileFormatAndTagsNameTheirFields) {
    for (const TableLayout& t : Catalogue()) {
        std::set<std::string> fields;
        for (const FieldLayout& f : t.fields) {
            EXPECT_LE(f.name.size(), 10u) << t.name << "." << f.name;
            // set::insert reports false in .second when the name is already present, so a second
            // field of the same name fails here.
            EXPECT_TRUE(fields.insert(f.name).second) << "duplicate " << t.name << "." << f.name;
            EXPECT_TRUE(f.type == 'C' || f.type == 'N') << t.name << "." << f.name;
        }
        EXPECT_FALSE(t.tags.empty()) << t.name;
        for (const TagLayout& tag : t.tags) {
            EXPECT_LE(tag.name.size(), 10u) << t.name << " tag " << tag.name;
            // The set holds this table's field names, so a tag must index exactly one whole field.
            EXPECT_TRUE(fields.count(tag.expression)) << t.name << " tag " << tag.name;
            EXPECT_EQ(tag.filter, ".NOT. DELETED()");
        }
    }
}

TEST(Catalogue, PositionsThatOperationsReadByNumber) {
    struct Case {
        const char* table;
        size_t position;  // from 1
        const char* field;
        int width;
        int decimals;
    };
    const Case cases[] = {
        {"rabati", 3, "M2", 5, 2},           {"rabati", 26, "R25", 5, 2},
        {"marze", 26, "M25", 5, 2},          {"artikli", 15, "TIP_ARTIKL", 8, 0},
        {"kupci", 18, "SKUPINA", 8, 0},      {"vsebdok", 10, "POZICIJA", 3, 0},
        {"glavearh", 8, "ZNESEK", 10, 2},    {"splosni", 4, "STEVILKA", 6, 0},
        {"tecaj", 2, "TECAJ", 12, 6},        {"akcije", 12, "TIP", 1, 0},
        {"prodaja_tmp", 2, "ZALOGA", 10, 3}, {"veterin", 3, "POTRDILO", 16, 0},
    };
    for (const Case& c : cases) {
        const TableLayout* t = FindLayout(c.table);
        ASSERT_NE(t, nullptr) << c.table;
        ASSERT_GE(t->fields.size(), c.position) << c.table;
        // Positions count from 1, so position 3 of rabati is fields[2]; the ASSERT above keeps
        // this index inside the vector.
        const FieldLayout& f = t->fields[c.position - 1];
        EXPECT_EQ(f.name, c.field) << c.table;
        EXPECT_EQ(f.width, c.width) << c.table << "." << c.field;
        EXPECT_EQ(f.decimals, c.decimals) << c.table << "." << c.field;
    }
    EXPECT_EQ(FindLayout("rabati")->fields.size(), 26u);
    EXPECT_EQ(FindLayout("KUPCI"), FindLayout("kupci"));
    EXPECT_EQ(FindLayout("nothing"), nullptr);
    EXPECT_EQ(FindLayout("kupci")->tags.front().name, "KUPEC_TAG");  // plain seeks use it
}

TEST(Catalogue, RequiredTablesInStartUpOrder) {
    std::vector<std::string> names;
    for (const TableLayout* t : RequiredTables()) names.push_back(t->name);
    EXPECT_EQ(names, (std::vector<std::string>{"akcije", "artikli", "glavearh", "glavedok", "kupci",
                                               "login", "marze", "rabati", "splosni", "tecaj",
                                               "vseb_arh", "vsebdok", "zaloga"}));
}

}  // namespace
}  // namespace vux::store
