/*
 * Checks how FieldLayout turns per-table shown flags and explicit column positions, for main and
 * linked fields, into a column map and a column count for given numbers of main and linked fields.
 * Each case starts from a fresh layout, applies its setup and then compares both results. The
 * expectations show four rules: linked field 1 is counted but never mapped, positions override the
 * natural order, a gap in the positions ends the map, and flags cover only the first twenty
 * fields.
 */
#include "grid/field_layout.h"

#include <gtest/gtest.h>

#include <functional>

namespace vux::grid {
namespace {

using Map = std::vector<ColumnSource>;

// Short aliases keep the expected maps readable: {M, 2} means main field 2.
constexpr GridTable M = GridTable::Main;
constexpr GridTable L = GridTable::Linked;

TEST(FieldLayoutTest, ColumnMapAndCount) {
    struct Case {
        const char* name;
        std::function<void(FieldLayout&)> setup;
        int mainFields, linkedFields;
        Map map;
        int columns;
    };
    const Case cases[] = {
        {"all main fields", [](FieldLayout&) {}, 3, 0, {{M, 1}, {M, 2}, {M, 3}}, 3},
        {"hidden main fields drop out",
         [](FieldLayout& l) {
             l.SetShown(M, 1, false);
             l.SetShown(M, 3, false);
         },
         4,
         0,
         {{M, 2}, {M, 4}},
         2},
        {"linked fields after the main ones, never the first",
         [](FieldLayout& l) {
             // Linked field 1 is shown but left out of the map, yet the count of 4 includes it
             // along with the two main fields and linked field 3.
             l.SetShown(L, 1, true);
             l.SetShown(L, 3, true);
         },
         2,
         3,
         {{M, 1}, {M, 2}, {L, 3}},
         4},
        {"linked flags without a linked table",
         [](FieldLayout& l) { l.SetShown(L, 2, true); },
         2,
         0,
         {{M, 1}, {M, 2}},
         2},
        {"explicit positions across two tables (stock review)",
         [](FieldLayout& l) {
             l.SetShown(L, 2, true);
             l.SetColumn(M, 1, 2);
             l.SetColumn(M, 2, 3);
             l.SetColumn(M, 3, 4);
             // Linked field 2 takes column 1 and the three main fields follow at 2 to 4, so the
             // map begins with a linked field; of the 15 linked fields only the shown one adds a
             // column, giving 4.
             l.SetColumn(L, 2, 1);
         },
         3,
         15,
         {{L, 2}, {M, 1}, {M, 2}, {M, 3}},
         4},
        {"a gap in the positions ends the map",
         [](FieldLayout& l) {
             l.SetColumn(M, 1, 1);
             // Nothing sits at column 2, so mapping stops after column 1, and main field 3, which
             // has no position, is not placed; the count still reports all three shown main
             // fields.
             l.SetColumn(M, 2, 3);
         },
         3,
         0,
         {{M, 1}},
         3},
    };
    for (const Case& c : cases) {
        FieldLayout layout;
        c.setup(layout);
        Map map = layout.ColumnMap(c.mainFields, c.linkedFields);
        EXPECT_EQ(map, c.map) << c.name;
        EXPECT_EQ(layout.ColumnCount(c.mainFields, c.linkedFields), c.columns) << c.name;
    }
}

TEST(FieldLayoutTest, FieldsPastTwentyAreCountedButNotMapped) {
    FieldLayout layout;
    layout.SetShown(M, 21, false);  // no such flag: ignored
    // The map stops at twenty entries while the count takes all 22 shown fields, field 21
    // included, because hiding it had no effect.
    EXPECT_EQ(layout.ColumnMap(22, 0).size(), 20u);
    EXPECT_EQ(layout.ColumnCount(22, 0), 22);
}

TEST(FieldLayoutTest, ResetClearsFlagsAndPositions) {
    FieldLayout layout;
    layout.SetShown(M, 2, false);
    layout.SetShown(L, 2, true);
    layout.SetColumn(M, 1, 1);
    // After Reset the defaults return: main fields shown, linked fields hidden and no positions,
    // so the three linked fields add nothing to the map.
    layout.Reset();
    EXPECT_EQ(layout.ColumnMap(2, 3), (Map{{M, 1}, {M, 2}}));
    EXPECT_TRUE(layout.Shown(M, 2));
    EXPECT_FALSE(layout.Shown(L, 2));
}

}  // namespace
}  // namespace vux::grid
