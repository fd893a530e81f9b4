// Queries with filters over one table and over a relation with a linked
// table: the cursor rules at both ends, counting, linked fields, blank
// linked records and errors.
#include <gtest/gtest.h>

#include <vector>

#include "table_test_util.h"
#include "xbase/query.h"
#include "xbase/relation.h"
#include "xbase/table.h"

namespace vux::xbase {
namespace {

using testing::TempDir;

// Stands in for an index tag on one character field: physical order, seeks
// by scanning for the first record whose field equals the key.
class ScanOrder : public RecordOrder {
  public:
    ScanOrder(Table& t, int field) : t_(t), field_(field) {}
    uint32_t First() override { return t_.RecordCount() ? 1 : 0; }
    uint32_t Last() override { return t_.RecordCount(); }
    uint32_t Next(uint32_t r) override { return r < t_.RecordCount() ? r + 1 : 0; }
    uint32_t Prev(uint32_t r) override { return r > 1 ? r - 1 : 0; }
    Result<SeekResult> Seek(std::string_view key) override {
        ++seeks;
        for (uint32_t r = 1; r <= t_.RecordCount(); ++r) {
            t_.Go(r);
            if (TextEquals(t_.Raw(field_), key)) return SeekResult{r, true};
        }
        return SeekResult{0, false};
    }
    int seeks = 0;

  private:
    Table& t_;
    int field_;
};

struct Fixture {
    TempDir dir;
    std::unique_ptr<Table> lines, articles;

    Fixture() {
        auto l = Table::Create(dir / "vsebdok", testing::LinesSchema());
        auto a = Table::Create(dir / "artikli", {{"ARTIKEL", FieldType::Character, 16, 0},
                                                 {"NAZIV", FieldType::Character, 40, 0}});
        EXPECT_TRUE(l.ok() && a.ok());
        lines = std::move(*l);
        articles = std::move(*a);
        const char* rows[][3] = {{"D1", "A1", "1"},
                                 {"D2", "A2", "2"},
                                 {"D1", "A9", "3"},
                                 {"D1", "A2", "4"},
                                 {"D2", "A1", "5"}};
        for (auto& row : rows) {
            EXPECT_TRUE(lines->AppendBlank().ok());
            lines->SetStr("STEVILKA", row[0]);
            lines->SetStr("ARTIKEL", row[1]);
            lines->SetNumber("POZICIJA", std::atoi(row[2]));
        }
        for (auto [code, name] : {std::pair{"A1", "Sir"}, std::pair{"A2", "Mleko"}}) {
            EXPECT_TRUE(articles->AppendBlank().ok());
            articles->SetStr("ARTIKEL", code);
            articles->SetStr("NAZIV", name);
        }
        lines->Go(4);
        EXPECT_TRUE(lines->Delete().ok());
    }
};

std::vector<int64_t> Walk(Query& q) {
    std::vector<int64_t> seen;
    for (bool on = q.Top(); on; on = q.Skip())
        seen.push_back(q.relation().main().Integer("POZICIJA"));
    return seen;
}

TEST(QueryTest, FilterOverOneTable) {
    Fixture f;
    auto rel = Relation::Create(*f.lines);
    ASSERT_TRUE(rel.ok());
    struct Case {
        const char* filter;
        std::vector<int64_t> expected;
    } cases[] = {
        {"", {1, 2, 3, 4, 5}},
        {"STEVILKA='D1'", {1, 3, 4}},
        {"stevilka = 'D1' .AND. .NOT. DELETED()", {1, 3}},
        {"ARTIKEL='A'", {1, 2, 3, 4, 5}},  // a longer value matches by its beginning
        {"ARTIKEL=='A'", {}},
        {"POZICIJA > 3", {4, 5}},
        {"STEVILKA='ZZ'", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        auto q = Query::Create(**rel, c.filter);
        ASSERT_TRUE(q.ok()) << q.status().message();
        EXPECT_EQ(Walk(**q), c.expected);
        EXPECT_TRUE((*q)->Eof());
        auto count = (*q)->Count();
        ASSERT_TRUE(count.ok());
        EXPECT_EQ(*count, c.expected.size());
    }
}

TEST(QueryTest, CursorRulesAtBothEnds) {
    Fixture f;
    auto rel = Relation::Create(*f.lines);
    auto q = Query::Create(**rel, "STEVILKA='D1'");  // matches records 1, 3, 4
    ASSERT_TRUE(q.ok());
    Query& query = **q;
    Table& main = *f.lines;
    ASSERT_TRUE(query.Top());
    EXPECT_FALSE(query.Skip(-1));  // back from the first match stays on it
    EXPECT_TRUE(query.Bof());
    EXPECT_EQ(main.RecNo(), 1u);
    EXPECT_TRUE(query.Skip(2));
    EXPECT_EQ(main.RecNo(), 4u);
    EXPECT_FALSE(query.Skip(1));  // past the last match: eof
    EXPECT_TRUE(query.Eof());
    EXPECT_TRUE(query.Skip(-1));  // one back: the last match again
    EXPECT_EQ(main.RecNo(), 4u);
    EXPECT_FALSE(query.Skip(-5));
    EXPECT_TRUE(query.Bof());
    EXPECT_EQ(main.RecNo(), 1u);
    ASSERT_TRUE(query.Bottom());
    EXPECT_EQ(main.RecNo(), 4u);
    EXPECT_TRUE(query.Skip(-2));
    EXPECT_EQ(main.RecNo(), 1u);
    // Count keeps the position
    ASSERT_TRUE(query.Skip(1));
    EXPECT_EQ(query.Count().value(), 3u);
    EXPECT_EQ(main.RecNo(), 3u);

    auto none = Query::Create(**rel, "STEVILKA='ZZ'");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE((*none)->Top());
    EXPECT_TRUE((*none)->Eof());
    EXPECT_TRUE((*none)->Bof());
    EXPECT_FALSE((*none)->Skip(-1));
    EXPECT_FALSE((*none)->Bottom());
    EXPECT_TRUE((*none)->lastError().ok());
}

TEST(QueryTest, RelationReadsLinkedFieldsAndBlankWhenMissing) {
    Fixture f;
    auto order = std::make_unique<ScanOrder>(*f.articles, 1);
    ScanOrder* seeks = order.get();
    f.articles->SetOrder(std::move(order));
    auto rel = Relation::Create(*f.lines, f.articles.get(), "ARTIKEL");
    ASSERT_TRUE(rel.ok()) << rel.status().message();

    auto all = Query::Create(**rel);
    ASSERT_TRUE(all.ok());
    std::vector<std::string> names;
    for (bool on = (*all)->Top(); on; on = (*all)->Skip())
        names.push_back(f.articles->Str("NAZIV").substr(0, 5));
    EXPECT_EQ(names, (std::vector<std::string>{"Sir  ", "Mleko", "     ", "Mleko", "Sir  "}));
    EXPECT_GT(seeks->seeks, 0);

    auto byName = Query::Create(**rel, "artikli->NAZIV='Mleko' .AND. .NOT. DELETED()");
    ASSERT_TRUE(byName.ok()) << byName.status().message();
    EXPECT_EQ(Walk(**byName), (std::vector<int64_t>{2}));
    auto missing = Query::Create(**rel, "ARTIKLI->naziv==''");
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(Walk(**missing), (std::vector<int64_t>{3}));
    EXPECT_TRUE(f.articles->Eof());  // the query ended at eof: the linked table too
}

// On demand, a walk that reads no linked field seeks nothing, a filter on
// a linked field seeks for each record it tests, and a read after a move
// finds the linked record of the main record the cursor is on.
TEST(QueryTest, LinkedRecordsSoughtOnlyWhenRead) {
    Fixture f;
    auto order = std::make_unique<ScanOrder>(*f.articles, 1);
    ScanOrder* seeks = order.get();
    f.articles->SetOrder(std::move(order));
    auto rel = Relation::Create(*f.lines, f.articles.get(), "ARTIKEL");
    ASSERT_TRUE(rel.ok());
    (*rel)->SetPositionOnDemand(true);

    auto onMain = Query::Create(**rel, "STEVILKA = 'D1'");
    ASSERT_TRUE(onMain.ok());
    ASSERT_EQ((*onMain)->Count().value(), 3u);
    auto all = Query::Create(**rel);
    ASSERT_TRUE(all.ok());
    ASSERT_EQ((*all)->Count().value(), 5u);
    EXPECT_EQ(seeks->seeks, 0);

    std::vector<std::string> names;
    for (bool on = (*all)->Top(); on; on = (*all)->Skip()) {
        ASSERT_TRUE((*rel)->PositionLinked().ok());
        ASSERT_TRUE((*rel)->PositionLinked().ok());  // once per move
        names.push_back(f.articles->Str("NAZIV").substr(0, 5));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Sir  ", "Mleko", "     ", "Mleko", "Sir  "}));
    EXPECT_EQ(seeks->seeks, 5);

    auto byName = Query::Create(**rel, "artikli->NAZIV = 'Sir'");
    ASSERT_TRUE(byName.ok());
    EXPECT_EQ(Walk(**byName), (std::vector<int64_t>{1, 5}));
    EXPECT_GT(seeks->seeks, 5);
}

TEST(QueryTest, BadFiltersLinksAndOrdersAreErrors) {
    Fixture f;
    auto rel = Relation::Create(*f.lines);
    ASSERT_TRUE(rel.ok());
    for (const char* bad : {"NOSUCH='x'", "STEVILKA", "STEVILKA='x", "artikli->NAZIV='x'", "1 +"}) {
        auto q = Query::Create(**rel, bad);
        EXPECT_FALSE(q.ok()) << bad;
        if (!q.ok()) EXPECT_NE(q.status().message().find("vsebdok.dbf"), std::string::npos);
    }
    EXPECT_FALSE(Relation::Create(*f.lines, f.articles.get(), "").ok());
    EXPECT_FALSE(Relation::Create(*f.lines, f.articles.get(), "NOSUCH").ok());

    // no order to seek in: moves stop with a clear error instead of wrong rows
    auto unindexed = Relation::Create(*f.lines, f.articles.get(), "ARTIKEL");
    ASSERT_TRUE(unindexed.ok());
    auto q = Query::Create(**unindexed);
    ASSERT_TRUE(q.ok());
    EXPECT_FALSE((*q)->Top());
    EXPECT_FALSE((*q)->lastError().ok());
    EXPECT_NE((*q)->lastError().message().find("index order"), std::string::npos);
    EXPECT_FALSE((*q)->Count().ok());
}

}  // namespace
}  // namespace vux::xbase
