// The record matcher against the evaluator: every filter it compiles must
// give the evaluator's answer on every record, and a filter it cannot
// compile must be left to the evaluator. Queries use it for their scans, so
// the query tests (query_test, query_plan_test) compare it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "table_test_util.h"
#include "xbase/literal.h"
#include "xbase/query.h"
#include "xbase/record_matcher.h"
#include "xbase/relation.h"
#include "xbase/table.h"
#include "xbase/table_context.h"

namespace vux::xbase {
namespace {

using testing::TempDir;

// Values around the edges of `=`: blanks at the end, a blank inside, a
// prefix, a longer text, bytes above 0x7F (compared unsigned), a control byte.
const char* const kTexts[] = {"", " ", "A", "A ", " A", "AB", "ABC", "ABCD", "ABCDEF", "ABCDEFG",
                              "a", "B", "\x8A\x9A", "\x9A", "\x01", "AB D", "Z"};

struct Fixture {
    TempDir dir;
    std::unique_ptr<Table> table;
    Fixture() {
        auto t = Table::Create(dir / "t", {{"C1", FieldType::Character, 4, 0},
                                           {"N1", FieldType::Numeric, 5, 1},
                                           {"NAME", FieldType::Character, 6, 0}});
        EXPECT_TRUE(t.ok());
        table = std::move(*t);
        int i = 0;
        for (const char* a : kTexts)
            for (const char* b : {"", "ABC", "AB  D", "\x9A"}) {
                EXPECT_TRUE(table->AppendBlank().ok());
                EXPECT_TRUE(table->SetStr("C1", a).ok());
                EXPECT_TRUE(table->SetStr("NAME", b).ok());
                EXPECT_TRUE(table->SetNumber("N1", i % 3).ok());
                if (++i % 5 == 0) {
                    EXPECT_TRUE(table->Delete().ok());
                }
            }
    }
};

// Compiles `filter` both ways and compares them on every record; false when
// the matcher did not take the filter.
bool CompareOnEveryRecord(Table& table, const std::string& filter) {
    TableContext context(table);
    auto expression = Expression::Compile(filter, context);
    EXPECT_TRUE(expression.ok()) << filter;
    if (!expression.ok()) return false;
    auto matcher = RecordMatcher::Compile(*expression, table);
    if (!matcher) return false;
    for (uint32_t r = 1; r <= table.RecordCount(); ++r) {
        table.Go(r);
        auto expected = expression->Test(context);
        EXPECT_TRUE(expected.ok());
        EXPECT_EQ(matcher->Matches(table.RecordBytes().data()), *expected)
            << filter << " on record " << r << " C1 '" << table.Str("C1") << "'";
    }
    return true;
}

TEST(RecordMatcher, TakesSimpleTermsAndLeavesTheRestToTheEvaluator) {
    Fixture f;
    struct Case {
        const char* filter;
        bool compiled;
    };
    const Case cases[] = {
        {"C1 = 'AB'", true},
        {"C1 = 'AB  '", true},
        {"C1 = ''", true},
        {"C1 = 'ABCDEF'", true},  // longer than the field
        {"C1 == 'AB'", true},
        {"C1 == 'ABCD  '", true},
        {"C1 == 'ABCDE'", true},
        {"'AB' = C1", true},  // the constant on the left: the field begins it
        {"'ABCDEFG' = C1", true},
        {"'' = C1", true},
        {"'AB' == C1", true},
        {"C1 <> 'A'", true},
        {"C1 # 'A' .AND. C1 != ''", true},
        {"NAME = 'AB ' .OR. .NOT. DELETED()", true},
        {"!(C1 = 'A' .AND. DELETED()) .OR. .F.", true},
        {".T.", true},
        {"C1 = 'A' + 'B'", true},  // folded to one constant
        {"C1 = NAME", false},
        {"UPPER(C1) = 'AB'", false},
        {"C1 < 'B'", false},
        {"C1 $ 'ABC'", false},
        {"N1 > 0 .AND. C1 = 'A'", false},
        {"t->C1 = 'A'", true},  // named by the table's alias: still a field of the table
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareOnEveryRecord(*f.table, c.filter), c.compiled) << c.filter;
    }
}

class Random {
  public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    int Below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
    std::string Term(int depth) {
        static const char* const kOps[] = {"=", "==", "<>", "#", "!="};
        switch (Below(depth < 2 ? 9 : 6)) {
            case 0:
                return Below(2) ? "DELETED()" : (Below(2) ? ".T." : ".F.");
            case 1:
                if (Below(3) == 0) return "N1 > 0";  // the evaluator's alone
                [[fallthrough]];
            case 2:
            case 3:
            case 4:
            case 5: {
                const std::string field = Below(2) ? "C1" : "NAME";
                const std::string constant = QuoteLiteral(kTexts[Below(std::size(kTexts))]);
                const std::string op = kOps[Below(5)];
                return Below(4) ? field + " " + op + " " + constant : constant + op + field;
            }
            case 6:
                return (Below(2) ? ".NOT. " : "!") + Term(depth + 1);
            default:
                return "(" + Term(depth + 1) + (Below(2) ? " .AND. " : " .OR. ") +
                       Term(depth + 1) + ")";
        }
    }

  private:
    std::mt19937 engine_;
};

TEST(RecordMatcher, RandomFiltersGiveTheEvaluatorsAnswer) {
    Fixture f;
    Random rnd(18);
    int compiled = 0;
    for (int i = 0; i < 400; ++i) compiled += CompareOnEveryRecord(*f.table, rnd.Term(0));
    EXPECT_GT(compiled, 200);  // the comparison means something only when it took most
}

// The scan reads the record bytes in blocks: a damaged deletion flag still
// stops it with the table's error, where the record-by-record walk did.
TEST(RecordMatcher, QueryScanStopsAtADamagedDeletionFlag) {
    TempDir dir;
    {
        auto t = Table::Create(dir / "d", {{"C1", FieldType::Character, 4, 0}});
        ASSERT_TRUE(t.ok());
        for (const char* v : {"X", "X", "X", "A", "A"}) {
            ASSERT_TRUE((*t)->AppendBlank().ok());
            ASSERT_TRUE((*t)->SetStr("C1", v).ok());
        }
    }
    std::string bytes = testing::ReadFile(dir / "d.dbf");
    const size_t header = static_cast<size_t>((bytes[8] & 0xFF) | (bytes[9] & 0xFF) << 8);
    bytes[header + 2 * 5] = 'Q';  // record 3 (5 bytes a record)
    testing::WriteFile(dir / "d.dbf", bytes);
    auto t = Table::Open(dir / "d", OpenOptions{true});
    ASSERT_TRUE(t.ok());
    auto relation = Relation::Create(**t);
    auto query = Query::Create(**relation, "C1 = 'A'");
    ASSERT_TRUE(query.ok());
    Query& q = **query;
    auto count = q.Count();
    ASSERT_FALSE(count.ok());
    EXPECT_NE(count.status().message().find("record 3 has the deletion flag 0x51"),
              std::string::npos)
        << count.status().message();
    EXPECT_FALSE(q.Top());
    EXPECT_NE(q.lastError().message().find("record 3"), std::string::npos);
}

}  // namespace
}  // namespace vux::xbase

namespace vux::xbase {
namespace {

// A table of several megabytes: the scans read it by plain reads first and
// through the mapping on later passes, with records across the boundaries
// of the parts they read; every pass must find the same records, also
// after a change and an append between passes.
TEST(RecordMatcher, RepeatedScansOfABigTableFindTheSameRecords) {
    TempDir dir;
    auto t = Table::Create(dir / "big", {{"C1", FieldType::Character, 3, 0},
                                         {"PAD", FieldType::Character, 96, 0}});
    ASSERT_TRUE(t.ok());
    Table& table = **t;
    std::vector<uint32_t> expected;
    for (uint32_t r = 1; r <= 40000; ++r) {
        ASSERT_TRUE(table.BeginAppend().ok());
        const bool match = r % 7 == 0 || r % 10486 == 0;  // 10486 * 100 bytes: near 1 MiB
        ASSERT_TRUE(table.SetStr("C1", match ? "AB" : "BA").ok());
        ASSERT_TRUE(table.FinishAppend().ok());
        if (match) expected.push_back(r);
    }
    ASSERT_TRUE(table.Flush().ok());
    auto relation = Relation::Create(table);
    auto query = Query::Create(**relation, "C1 = 'A'");
    ASSERT_TRUE(query.ok());
    Query& q = **query;
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_EQ(q.Count().value(), expected.size()) << "pass " << pass;
        std::vector<uint32_t> walked;
        for (bool on = q.Top(); on; on = q.Skip(1)) walked.push_back(table.RecNo());
        ASSERT_EQ(walked, expected) << "pass " << pass;
        if (pass == 1) {
            table.Go(20973);  // in the third megabyte
            ASSERT_TRUE(table.SetStr("C1", "A").ok());
            expected.insert(std::upper_bound(expected.begin(), expected.end(), 20973u), 20973u);
            ASSERT_TRUE(table.BeginAppend().ok());
            ASSERT_TRUE(table.SetStr("C1", "A").ok());
            ASSERT_TRUE(table.FinishAppend().ok());
            expected.push_back(table.RecNo());
        }
    }
}

}  // namespace
}  // namespace vux::xbase
