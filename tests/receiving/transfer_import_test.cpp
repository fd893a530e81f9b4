// The import of prenos into the receipt's lines, without windows: which
// records become lines, which fail with which log line, and that a failure
// loses nothing else.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "receiving/transfer_import.h"
#include "store/paths.h"
#include "store/tables.h"
#include "support/test_device.h"

namespace vux::receiving {
namespace {

using testing::TestDevice;

struct Recorder : ImportObserver {
    std::vector<int> progress;
    std::vector<std::string> log;
    void Progress(int percent) override { progress.push_back(percent); }
    void Log(const std::string& line) override { log.push_back(line); }
};

class TransferImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A10 is here so that a match by prefix would wrongly accept A1 in the whole-code test
        // below.
        device_.MakeTable("artikli", {{{"ARTIKEL", "A"}}, {{"ARTIKEL", "B"}}, {{"ARTIKEL", "A10"}}});
        device_.MakeTable("vsebdok");
    }

    // Writes prenos from the given rows, opens it and vsebdok, and imports every record as lines
    // of document PPR0007 of type PR. It then closes the lines table, expecting the close to
    // succeed, before any test reads its rows.
    ImportCounts Import(const std::vector<TestDevice::Row>& prenos) {
        device_.MakeTable("prenos", prenos);
        auto from = store::OpenTableChecked(store::TablePath("prenos"), false);
        auto to = store::OpenTableChecked(store::TablePath("vsebdok"), false);
        EXPECT_TRUE(from && to);
        ImportCounts counts = ImportTransferRecords(*from, *to, "PPR0007", "PR", recorder_);
        EXPECT_TRUE(to->Close().ok());
        return counts;
    }

    TestDevice device_;
    Recorder recorder_;
};

// Only the first record passes. A quantity of 0, the unknown code X, a negative quantity and a
// missing code each count as a failure, which makes 1 transferred and 4 failed.
TEST_F(TransferImportTest, GoodRecordsBecomeLinesBadOnesAreLoggedAndSkipped) {
    ImportCounts counts = Import({{{"ARTIKEL", "A"}, {"KOLICINA", "5"}},
                                  {{"ARTIKEL", "B"}, {"KOLICINA", "0"}},
                                  {{"ARTIKEL", "X"}, {"KOLICINA", "2"}},
                                  {{"ARTIKEL", "B"}, {"KOLICINA", "-2.5"}},
                                  {{"KOLICINA", "3"}}});
    EXPECT_EQ(counts.transferred, 1);
    EXPECT_EQ(counts.failed, 4);
    // A line holds number, type, code and the quantity with three decimals (5 gives 5.000), with
    // the remaining fields empty.
    EXPECT_EQ(device_.Rows("vsebdok"), (std::vector<std::string>{"PPR0007|PR|A|5.000||||||"}));
    // The code as stored; an empty code fails without a line.
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{
                                 "Napaka: B                ima kolicino 0",
                                 "Napaka: X                ne obstaja v sifrantu",
                                 "Napaka: B                ima kolicino -2",
                             }));
}

TEST_F(TransferImportTest, ArticleIsMatchedByTheWholeCode) {
    // A1 is no article even though A10 begins with it.
    ImportCounts counts = Import({{{"ARTIKEL", "A1"}, {"KOLICINA", "1"}}});
    EXPECT_EQ(counts.transferred, 0);
    // A1 gets no line and one log line, because the code must match a stored article exactly.
    EXPECT_EQ(counts.failed, 1);
    EXPECT_TRUE(device_.Rows("vsebdok").empty());
    EXPECT_EQ(recorder_.log,
              (std::vector<std::string>{"Napaka: A1               ne obstaja v sifrantu"}));
}

TEST_F(TransferImportTest, RecordThatCannotBecomeALineFailsAndTheRestGoesOn) {
    // prenos as another tool made it: a wider quantity than the lines'
    // KOLICINA (N 10,3) holds, and a quantity that is no number.
    store::TableLayout wide = *store::FindLayout("prenos");
    // The second field of the prenos layout becomes a 14-wide character field, so the table can
    // hold quantities that the lines' numeric field cannot.
    wide.fields[1] = {"KOLICINA", 'C', 14, 0};
    ASSERT_TRUE(store::DataTable::Create(store::TablePath("prenos"), wide).ok());
    {
        auto prenos = store::DataTable::Open(store::TablePath("prenos"));
        ASSERT_TRUE(prenos.ok());
        // The record 12345678901 has 11 digits, more than N 10,3 holds, and 1x is no number; only
        // the last record, A with 2, is writable.
        for (auto [code, quantity] : std::vector<std::pair<std::string, std::string>>{
                 {"A", "12345678901"}, {"B", "1x"}, {"A", "2"}}) {
            ASSERT_TRUE(prenos->AppendBlank().ok());
            ASSERT_TRUE(prenos->SetText("ARTIKEL", code).ok());
            ASSERT_TRUE(prenos->SetText("KOLICINA", quantity).ok());
        }
        // prenos is closed here so the import's own open below reads every appended record.
        ASSERT_TRUE(prenos->Close().ok());
    }
    auto from = store::OpenTableChecked(store::TablePath("prenos"), false);
    auto to = store::OpenTableChecked(store::TablePath("vsebdok"), false);
    ImportCounts counts = ImportTransferRecords(*from, *to, "PPR0007", "PR", recorder_);
    EXPECT_TRUE(to->Close().ok());
    // The two unwritable records count as failures and leave neither a line nor a partial row,
    // while the third still becomes a line.
    EXPECT_EQ(counts.transferred, 1);
    EXPECT_EQ(counts.failed, 2);
    // Nothing half-written: the one good line alone.
    EXPECT_EQ(device_.Rows("vsebdok"), (std::vector<std::string>{"PPR0007|PR|A|2.000||||||"}));
    EXPECT_EQ(recorder_.log,
              (std::vector<std::string>{
                  "Napaka: A                s kolicino 12345678901 ni mogoce zapisati",
                  "Napaka: B                s kolicino 1x ni mogoce zapisati"}));
}

TEST_F(TransferImportTest, ProgressCountsTheCurrentRecordAsDone) {
    Import({{{"ARTIKEL", "A"}, {"KOLICINA", "1"}},
            {{"ARTIKEL", "B"}, {"KOLICINA", "1"}},
            {{"ARTIKEL", "A"}, {"KOLICINA", "1"}},
            {{"ARTIKEL", "B"}, {"KOLICINA", "1"}}});
    // Progress is reported after each record as a share of all records: after the first of 4 that
    // is 1/4, so 25, and the last is 100.
    EXPECT_EQ(recorder_.progress, (std::vector<int>{25, 50, 75, 100}));
    // No merging: two records of one article give two lines.
    EXPECT_EQ(device_.Rows("vsebdok").size(), 4u);
}

TEST_F(TransferImportTest, UnreadableArticleTableKnowsNoArticle) {
    // With artikli.dbf gone, the article lookup cannot find A, so the record fails with one log
    // line rather than stopping the import.
    std::filesystem::remove(device_.DataFolder() / "artikli.dbf");
    ImportCounts counts = Import({{{"ARTIKEL", "A"}, {"KOLICINA", "1"}}});
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(recorder_.log.size(), 1u);
}

}  // namespace
}  // namespace vux::receiving
