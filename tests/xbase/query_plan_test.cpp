// Index-assisted queries against a full scan: random tables with tags (with
// and without a FOR condition, on fields and on UPPER() and a sum of
// fields), random filters, and changes between moves. The record lists must
// be identical, forwards and backwards.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "table_test_util.h"
#include "xbase/index_table.h"
#include "xbase/literal.h"
#include "xbase/query.h"
#include "xbase/relation.h"
#include "xbase/table.h"

namespace vux::xbase {
namespace {

using testing::TempDir;

class Random {
  public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    int Below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    // Short texts over letters that sort around each other, a blank, a
    // letter with a case pair in Windows-1250 and a control byte.
    std::string Text(int maxLength) {
        static const char kBytes[] = {'A', 'B', 'a', 'b', ' ', '\x8A', '\x9A', '\x01'};
        std::string s;
        for (int n = Below(maxLength + 1); n > 0; --n) s += kBytes[Below(8)];
        return s;
    }

  private:
    std::mt19937 engine_;
};

const double kNumbers[] = {-1.5, 0, 0.5, 2, 10, 99.99};
const Date kDates[] = {{2020, 1, 2}, {2021, 6, 30}, {2024, 2, 29}, {}};

struct Data {
    TempDir dir;
    std::unique_ptr<Table> table;

    explicit Data(Random& rnd) {
        auto t = Table::Create(dir / "t", {{"C1", FieldType::Character, 4, 0},
                                           {"NAME", FieldType::Character, 6, 0},
                                           {"N1", FieldType::Numeric, 6, 2},
                                           {"D1", FieldType::Date, 8, 0}});
        EXPECT_TRUE(t.ok());
        table = std::move(*t);
        for (int n = 20 + rnd.Below(200); n > 0; --n) Append(rnd);
        EXPECT_TRUE(CreateIndex(*table, {{"T_C1", "C1", ".NOT. DELETED()"},
                                         {"T_UP", "UPPER(NAME)", ".NOT. DELETED()"},
                                         {"T_N1", "N1", ""},
                                         {"T_D1", "D1", "!DELETED()"},
                                         {"T_CAT", "C1+NAME", ""},
                                         {"T_NAME", "NAME", "N1 > 0"}})
                        .ok());
    }

    void Append(Random& rnd) {
        EXPECT_TRUE(table->AppendBlank().ok());
        Fill(rnd);
    }
    void Fill(Random& rnd) {
        EXPECT_TRUE(table->SetStr("C1", rnd.Text(4)).ok());
        EXPECT_TRUE(table->SetStr("NAME", rnd.Text(6)).ok());
        EXPECT_TRUE(table->SetNumber("N1", kNumbers[rnd.Below(6)]).ok());
        const Date& d = kDates[rnd.Below(4)];
        EXPECT_TRUE(table->SetDate("D1", d.year ? std::optional<Date>(d) : std::nullopt).ok());
        if (rnd.Chance(15)) {
            EXPECT_TRUE(table->Delete().ok());
        }
    }
    // Deletes, recalls, changes or appends a few records.
    void Change(Random& rnd) {
        for (int n = 1 + rnd.Below(4); n > 0; --n) {
            if (rnd.Chance(25)) {
                Append(rnd);
                continue;
            }
            table->Go(1 + static_cast<uint32_t>(rnd.Below(static_cast<int>(table->RecordCount()))));
            if (rnd.Chance(30))
                EXPECT_TRUE((table->Deleted() ? table->Recall() : table->Delete()).ok());
            else
                Fill(rnd);
        }
    }
};

std::string Constant(Random& rnd, int key) {
    if (key == 2) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", kNumbers[rnd.Below(6)] + (rnd.Chance(20) ? 0.25 : 0));
        return buf;
    }
    if (key == 3) {
        const Date& d = kDates[rnd.Below(3)];
        return "CTOD('" + std::to_string(d.day) + "/" + std::to_string(d.month) + "/" +
               std::to_string(d.year + (rnd.Chance(20) ? 1 : 0)) + "')";
    }
    return QuoteLiteral(rnd.Text(key == 4 ? 10 : 7));
}

std::string Term(Random& rnd, int depth = 0) {
    static const char* const kKeys[] = {"C1", "UPPER(NAME)", "N1", "D1", "C1+NAME", "NAME", "t->C1"};
    static const char* const kOps[] = {"=", "==", "<", "<=", ">", ">=", "<>"};
    switch (rnd.Below(10)) {
        case 0:
            return rnd.Chance(50) ? ".NOT. DELETED()" : "!DELETED()";
        case 1:
            return rnd.Chance(70) ? "DELETED()" : "N1 > 0";
        case 2:
            if (depth == 0) return "(" + Term(rnd, 1) + " .OR. " + Term(rnd, 1) + ")";
            [[fallthrough]];
        default: {
            const int k = rnd.Below(7);
            const int kind = k == 2 ? 2 : k == 3 ? 3 : k == 4 ? 4 : 0;
            const std::string key = kKeys[k], op = kOps[rnd.Below(7)];
            const std::string constant = Constant(rnd, kind);
            return rnd.Chance(20) ? constant + op + key : key + " " + op + " " + constant;
        }
    }
}

std::string Filter(Random& rnd) {
    std::string f = Term(rnd);
    for (int n = rnd.Below(3); n > 0; --n) f += " .AND. " + Term(rnd);
    if (rnd.Chance(10)) f = "(" + f + ")";
    return f;
}

// The full scan: every record in record order, the filter evaluated on it.
std::vector<uint32_t> Scan(Table& table, const std::string& filter) {
    auto relation = Relation::Create(table);
    auto expression = Expression::Compile(filter, relation.value()->context());
    std::vector<uint32_t> out;
    for (uint32_t r = 1; r <= table.RecordCount(); ++r) {
        table.Go(r);
        auto passes = expression->Test(relation.value()->context());
        EXPECT_TRUE(passes.ok()) << filter;
        if (passes.ok() && *passes) out.push_back(r);
    }
    return out;
}

std::vector<uint32_t> Forward(Query& q) {
    std::vector<uint32_t> out;
    for (bool on = q.Top(); on; on = q.Skip(1)) out.push_back(q.relation().main().RecNo());
    return out;
}

std::vector<uint32_t> Backward(Query& q) {
    std::vector<uint32_t> out;
    for (bool on = q.Bottom(); on; on = q.Skip(-1)) out.insert(out.begin(), q.relation().main().RecNo());
    return out;
}

TEST(QueryPlan, RandomFiltersGiveTheRecordsOfAFullScan) {
    int assisted = 0, filters = 0, inMemory = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Random rnd(seed);
        Data data(rnd);
        Table& t = *data.table;
        for (int f = 0; f < 60; ++f) {
            const std::string filter = Filter(rnd);
            auto relation = Relation::Create(t);
            auto query = Query::Create(*relation.value(), filter);
            ASSERT_TRUE(query.ok()) << filter << ": " << query.status().message();
            Query& q = *query.value();
            for (int round = 0; round < 2; ++round) {
                const std::vector<uint32_t> expected = Scan(t, filter);
                ++filters;
                ASSERT_EQ(Forward(q), expected) << "seed " << seed << ": " << filter;
                if (!q.indexUsed().empty()) ++assisted;
                ASSERT_EQ(Backward(q), expected) << "seed " << seed << ": " << filter;
                ASSERT_EQ(q.Count().value(), expected.size()) << filter;
                // A step from a record that does not pass, as a grid restores one.
                if (t.RecordCount() > 0) {
                    const uint32_t at = 1 + static_cast<uint32_t>(rnd.Below(static_cast<int>(t.RecordCount())));
                    t.Go(at);
                    auto next = std::upper_bound(expected.begin(), expected.end(), at);
                    const bool on = q.Skip(1);
                    ASSERT_EQ(on, next != expected.end()) << filter << " from " << at;
                    if (on) {
                        ASSERT_EQ(t.RecNo(), *next) << filter << " from " << at;
                    }
                }
                // The same filter asked again while nothing changed: a field
                // without a usable tag is then searched in its in-memory order.
                auto again = Query::Create(*relation.value(), filter);
                ASSERT_TRUE(again.ok());
                ASSERT_EQ(Forward(*again.value()), expected)
                    << "again, seed " << seed << ": " << filter;
                ASSERT_EQ(Backward(*again.value()), expected)
                    << "again, seed " << seed << ": " << filter;
                if (again.value()->indexUsed().find("(in memory)") != std::string::npos) ++inMemory;
                data.Change(rnd);  // the same query again over changed records
            }
        }
    }
    // The comparison means something only when the index was used often.
    EXPECT_GT(assisted, filters / 5) << assisted << " of " << filters;
    EXPECT_GT(inMemory, filters / 10) << inMemory << " of " << filters;
}

TEST(QueryPlan, ReadsOnlyTheCandidatesOfTheBestTerm) {
    Random rnd(7);
    TempDir dir;
    auto t = Table::Create(dir / "akcije", {{"KUPEC", FieldType::Character, 6, 0},
                                            {"ARTIKEL", FieldType::Character, 6, 0}});
    ASSERT_TRUE(t.ok());
    Table& table = **t;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(table.AppendBlank().ok());
        // Half the table: a poor choice.
        EXPECT_TRUE(table.SetStr("KUPEC", i % 2 ? "K1" : "K10").ok());
        EXPECT_TRUE(table.SetStr("ARTIKEL", "A" + std::to_string(i % 100)).ok());
    }
    ASSERT_TRUE(CreateIndex(table, {{"KUPEC_TAG", "KUPEC", ".NOT. DELETED()"},
                                    {"ARTIKEL_TA", "ARTIKEL", ".NOT. DELETED()"}})
                    .ok());
    auto relation = Relation::Create(table);
    struct Case {
        const char* filter;
        const char* tag;
        uint64_t tested;
        uint32_t count;
    };
    const Case cases[] = {
        {"KUPEC=='K1' .AND. ARTIKEL=='A7' .AND. .NOT. DELETED()", "ARTIKEL_TA", 20, 20},
        {"KUPEC=='K10' .AND. ARTIKEL=='A8' .AND. .NOT. DELETED()", "ARTIKEL_TA", 20, 20},
        {"ARTIKEL='A7' .AND. .NOT. DELETED()", "ARTIKEL_TA", 220, 220},  // by the beginning: A70..A79 too
        {"KUPEC=='K1' .AND. ARTIKEL=='A7'", "", 2000, 20},  // deleted records are not in the tags
        {"KUPEC=='K1' .OR. ARTIKEL=='A7' .AND. .NOT. DELETED()", "", 2000, 1000},
        {"ARTIKEL=='A7 ' .AND. .NOT. DELETED() .AND. KUPEC=='K'", "KUPEC_TAG", 0, 0},  // no K: nothing read
    };
    for (const Case& c : cases) {
        auto query = Query::Create(*relation.value(), c.filter);
        ASSERT_TRUE(query.ok());
        EXPECT_EQ(query.value()->Count().value(), c.count) << c.filter;
        EXPECT_EQ(query.value()->indexUsed(), c.tag) << c.filter;
        EXPECT_EQ(query.value()->recordsTested(), c.tested) << c.filter;
    }
}

// A field without a tag (the barcode): the first search reads the table,
// the same search again uses the field's order in memory, a change drops
// that order (the next search reads the table again), and the one after
// builds it anew with the change in it.
TEST(QueryPlan, AFieldWithoutATagIsSortedInMemoryWhenAskedAgain) {
    TempDir dir;
    auto t = Table::Create(dir / "artikli", {{"ARTIKEL", FieldType::Character, 6, 0},
                                             {"KODA", FieldType::Character, 13, 0}});
    ASSERT_TRUE(t.ok());
    Table& table = **t;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(table.AppendBlank().ok());
        EXPECT_TRUE(table.SetStr("ARTIKEL", "A" + std::to_string(i)).ok());
        EXPECT_TRUE(table.SetStr("KODA", "383" + std::to_string(1000000 + i % 1500)).ok());
    }
    ASSERT_TRUE(CreateIndex(table, {{"ART_TAG", "ARTIKEL", ".NOT. DELETED()"}}).ok());
    auto relation = Relation::Create(table);
    struct Step {
        const char* change;  // a KODA stored into record 7 first, or nullptr
        const char* filter;
        const char* used;
        uint64_t tested;
        uint32_t count;
    };
    const Step steps[] = {
        {nullptr, "KODA = '3831000042' .AND. .NOT. DELETED()", "", 3000, 2},
        {nullptr, "KODA = '3831000042' .AND. .NOT. DELETED()", "KODA (in memory)", 2, 2},
        {nullptr, "KODA == '3831000042'", "KODA (in memory)", 2, 2},
        {nullptr, "KODA = '383100004'", "KODA (in memory)", 20, 20},  // by the beginning
        {nullptr, "KODA < '3831000002'", "KODA (in memory)", 4, 4},
        {nullptr, "'3831000042' = KODA", "", 3000,
         2},  // `=` with the constant on the left: read in order
        {"3831000042", "KODA = '3831000042'", "", 3000, 3},
        {nullptr, "KODA = '3831000042'", "KODA (in memory)", 3, 3},
    };
    for (const Step& step : steps) {
        if (step.change) {
            ASSERT_TRUE(table.Go(7));
            ASSERT_TRUE(table.SetStr("KODA", step.change).ok());
        }
        auto query = Query::Create(*relation.value(), step.filter);
        ASSERT_TRUE(query.ok()) << step.filter;
        EXPECT_EQ(query.value()->Count().value(), step.count) << step.filter;
        EXPECT_EQ(query.value()->indexUsed(), step.used) << step.filter;
        EXPECT_EQ(query.value()->recordsTested(), step.tested) << step.filter;
    }
}

// A term that holds much of a large table is not gathered from its tag: the
// first screen of matches comes from reading in record order.
TEST(QueryPlan, ABroadTermReadsInRecordOrder) {
    TempDir dir;
    auto t = Table::Create(dir / "artikli", {{"NAZIV", FieldType::Character, 10, 0}});
    ASSERT_TRUE(t.ok());
    Table& table = **t;
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(table.AppendBlank().ok());
        // "MLEKO" every other record, "SIR n" for 1 in 20 (500 of them).
        EXPECT_TRUE(table
                        .SetStr("NAZIV", i % 2 ? "MLEKO " + std::to_string(i)
                                               : (i % 20 == 0 ? "SIR" : "KRUH"))
                        .ok());
    }
    ASSERT_TRUE(CreateIndex(table, {{"NAZIV_TAG", "NAZIV", ".NOT. DELETED()"}}).ok());
    auto relation = Relation::Create(table);
    struct Case {
        const char* filter;
        const char* used;
        uint64_t testedToFirst;
    };
    const Case cases[] = {
        {"NAZIV = 'MLEKO' .AND. .NOT. DELETED()", "", 2},         // 5,000 of 10,000: read in order
        {"NAZIV = 'SIR' .AND. .NOT. DELETED()", "NAZIV_TAG", 1},  // 500: from the tag
    };
    for (const Case& c : cases) {
        auto query = Query::Create(*relation.value(), c.filter);
        ASSERT_TRUE(query.ok());
        ASSERT_TRUE(query.value()->Top()) << c.filter;
        EXPECT_EQ(query.value()->indexUsed(), c.used) << c.filter;
        EXPECT_EQ(query.value()->recordsTested(), c.testedToFirst) << c.filter;
    }
}

}  // namespace
}  // namespace vux::xbase
