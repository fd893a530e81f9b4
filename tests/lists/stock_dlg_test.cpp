// The stock review dialog driven headless, as a user would: type a search,
// choose the field, press "!" or Enter, read the grid.
#include "lists/stock_dlg.h"

#include <gtest/gtest.h>

#include <fstream>

#include "grid/grid_tables.h"
#include "support/test_device.h"
#include "window/headless.h"
#include "window/step_driver.h"
#include "window/user_input.h"

namespace vux::lists {
namespace {

using window::ControlRef;
using window::UserInput;
using window::Window;

// Blanks go at both ends, so right-aligned numbers such as the stock quantity compare as plain
// text.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

// Every data row of the dialog's grid, its cells trimmed and joined by "|",
// read as a view would paint them.
std::vector<std::string> GridRows(Window& top) {
    // The grid is found on the dialog's form by control id and read through the GridSource
    // interface.
    window::GridSource* grid = top.form().Find(CStockDlg::IDC_GRID)->grid;
    std::vector<std::string> rows;
    // RowCount includes the header row, so an empty list gives no data rows.
    const int count = grid->RowCount() - 1;
    if (count < 1) return rows;
    // One hint covers all rows, so every cell is cached before it is read.
    grid->CacheHint(1, count);
    for (int r = 1; r <= count; ++r) {
        std::string row;
        for (int c = 0; c < grid->ColumnCount(); ++c)
            row += (c ? "|" : "") + Trimmed(grid->CellText(r, c));
        rows.push_back(row);
    }
    grid->CacheHint(-1, -1);
    return rows;
}

class StockDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Articles with codes and names; B7's name holds a non-ASCII letter.
        device_.MakeTable("artikli", {{{"ARTIKEL", "A1"}, {"NAZIV", "Mleko"}},
                                      {{"ARTIKEL", "A2"}, {"NAZIV", "Kruh"}},
                                      {{"ARTIKEL", "A22"}, {"NAZIV", "Kruh beli"}},
                                      {{"ARTIKEL", "B7"}, {"NAZIV", "Čaj"}}});
        // Stock rows in an order unlike the articles: X9 has no article, and X9 and A22 have no
        // TRAJANJE.
        device_.MakeTable("zaloga",
                          {{{"ARTIKEL", "A2"}, {"ZALOGA", "5"}, {"TRAJANJE", "1.2.2027"}},
                           {{"ARTIKEL", "A1"}, {"ZALOGA", "-1.5"}, {"TRAJANJE", "3.3.2027"}},
                           {{"ARTIKEL", "X9"}, {"ZALOGA", "2"}},
                           {{"ARTIKEL", "B7"}, {"ZALOGA", "0.25"}, {"TRAJANJE", "9.9.2029"}},
                           {{"ARTIKEL", "A22"}, {"ZALOGA", "1"}}});
    }

    // Runs the dialog through `steps` (each acting on the open dialog), then
    // closes it; fails the test when a step or the run failed.
    void Run(std::vector<std::function<void(Window&)>> steps) {
        window::StepDriver driver;
        window::HeadlessWindowSystem system(&driver);
        window::ScopedWindowSystem installed(system);
        // The steps are queued on the driver before DoModal, which runs them against the open
        // dialog in order, the closing step last.
        for (auto& step : steps)
            driver.Then("step", [step](Window* top) {
                step(*top);
                return Status::Ok();
            });
        driver.Then("close", [](Window* top) { return UserInput(*top).Close(); });
        CStockDlg dialog;
        dialog.DoModal();
        EXPECT_FALSE(driver.failed()) << driver.failure();
        // The shown messages and the cell last reported to the dialog are copied out while the
        // system and the dialog still exist.
        messages_ = system.shown();
        lastRow_ = dialog.lastRow();
        lastCol_ = dialog.lastCol();
        // Detaching closes the dialog's tables, so a later pass can rewrite their files, as
        // ReadsOnWithoutADamagedIndex does.
        dialog.grid().DetachTable();
    }

    static std::function<void(Window&)> Search(const std::string& field, const std::string& text,
                                               bool withEnter = false) {
        return [=](Window& top) {
            UserInput user(top);
            ASSERT_TRUE(user.Choose(ControlRef{CStockDlg::IDC_SEARCH_FIELD, {}}, field).ok());
            ASSERT_TRUE(user.Clear(ControlRef{CStockDlg::IDC_SEARCH_TEXT, {}}).ok());
            // An empty search only clears the text box.
            if (!text.empty()) {
                ASSERT_TRUE(user.Type(ControlRef{CStockDlg::IDC_SEARCH_TEXT, {}}, text).ok());
            }
            // Enter is pressed with the search text focused; otherwise the search button is
            // pressed.
            if (withEnter) {
                ASSERT_TRUE(user.Focus(ControlRef{CStockDlg::IDC_SEARCH_TEXT, {}}).ok());
                ASSERT_TRUE(user.PressKey(window::Key::Enter).ok());
            } else {
                ASSERT_TRUE(user.Press(ControlRef{CStockDlg::IDC_SEARCH, {}}).ok());
            }
        };
    }
    static std::function<void(Window&)> Expect(std::vector<std::string> rows) {
        return [rows](Window& top) { EXPECT_EQ(GridRows(top), rows); };
    }

    vux::testing::TestDevice device_;
    std::vector<window::ScriptedMessages::Shown> messages_;
    int lastRow_ = 0, lastCol_ = 0;
};

// Rows in stock-table record order, with columns name, code, quantity to three decimals and date;
// X9 has no article, so its name is empty, and rows without a date end empty.
const std::vector<std::string> kWholeStock = {
    "Kruh|A2|5.000|1.2.2027", "Mleko|A1|-1.500|3.3.2027", "|X9|2.000|",
    "Čaj|B7|0.250|9.9.2029",  "Kruh beli|A22|1.000|",
};

TEST_F(StockDlgTest, ListsTheWholeStockWithArticleNames) {
    Run({[](Window& top) {
             EXPECT_EQ(top.form().caption(), "Pregled zalog");
             EXPECT_EQ(top.form().Find(CStockDlg::IDC_SEARCH_FIELD)->items,
                       (std::vector<std::string>{"sifra", "naziv"}));
             EXPECT_EQ(top.form().Find(CStockDlg::IDC_SEARCH_FIELD)->SelectedItem(), "sifra");
             window::GridSource* grid = top.form().Find(CStockDlg::IDC_GRID)->grid;
             ASSERT_EQ(grid->ColumnCount(), 4);
             std::vector<std::string> headers;
             for (int c = 0; c < 4; ++c) headers.push_back(grid->CellText(0, c));
             EXPECT_EQ(headers,
                       (std::vector<std::string>{"NAZIV", "ARTIKEL", "ZALOGA", "TRAJANJE"}));
         },
         Expect(kWholeStock)});
    EXPECT_TRUE(messages_.empty());
}

TEST_F(StockDlgTest, LinkedNamesComeThroughTheTagWhenThereIsOne) {
    // With an index on article codes, names come through ART_TAG, and a name search still finds
    // B7.
    grid::testing::MakeIndex("artikli", {{"ART_TAG", "ARTIKEL"}});
    Run({Expect(kWholeStock), Search("naziv", "Čaj"), Expect({"Čaj|B7|0.250|9.9.2029"})});
}

struct SearchCase {
    const char* name;
    const char* field;
    const char* text;
    bool withEnter;
    std::vector<std::string> rows;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class StockSearch : public StockDlgTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(StockSearch, NarrowsTheList) {
    const SearchCase& c = GetParam();
    Run({Search(c.field, c.text, c.withEnter), Expect(c.rows),
         // An empty search lists the whole stock again.
         Search("sifra", ""), Expect(kWholeStock)});
    // No search may show a message, including those whose text holds quotes and delimiters.
    EXPECT_TRUE(messages_.empty());
}

// ByCodeBeginning uses Enter and finds A22 as well; QuotesStayText and AllDelimiters put quotes
// and brackets in the text and must find nothing.
INSTANTIATE_TEST_SUITE_P(
    Searches, StockSearch,
    ::testing::Values(
        SearchCase{"ByCode", "sifra", "B7", false, {"Čaj|B7|0.250|9.9.2029"}},
        // The library's = on texts: a code also finds longer codes that begin with it.
        SearchCase{"ByCodeBeginning",
                   "sifra",
                   "A2",
                   true,
                   {"Kruh|A2|5.000|1.2.2027", "Kruh beli|A22|1.000|"}},
        SearchCase{"ByName", "naziv", "Kruh beli", false, {"Kruh beli|A22|1.000|"}},
        SearchCase{"ByNameWithEnter", "naziv", "Mleko", true, {"Mleko|A1|-1.500|3.3.2027"}},
        SearchCase{"CodeWithoutArticle", "sifra", "X9", false, {"|X9|2.000|"}},
        SearchCase{"NothingMatches", "sifra", "Q", false, {}},
        SearchCase{"QuotesStayText", "naziv", "x' .OR. .T. .OR. 'y", false, {}},
        SearchCase{"AllDelimiters", "sifra", "a'b\"c]d", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockDlgTest, EnterWithAnEmptySearchDoesNothing) {
    Run({Search("sifra", "B7"),
         [](Window& top) {
             UserInput user(top);
             ASSERT_TRUE(user.Clear(ControlRef{CStockDlg::IDC_SEARCH_TEXT, {}}).ok());
             // Enter on an empty search text neither searches nor closes the dialog, so the
             // earlier B7 result stays.
             ASSERT_TRUE(user.PressKey(window::Key::Enter).ok());
             EXPECT_FALSE(top.closed());
         },
         Expect({"Čaj|B7|0.250|9.9.2029"})});
}

TEST_F(StockDlgTest, HeaderTapReachesTheDialogWithoutSorting) {
    Run({[](Window& top) {
             // A tap on row 0, column 1, the ARTIKEL header.
             ASSERT_TRUE(UserInput(top).Tap(ControlRef{CStockDlg::IDC_GRID, {}}, 0, 1).ok());
         },
         Expect(kWholeStock)});
    // The dialog received the tapped header cell while the rows kept their order.
    EXPECT_EQ(lastRow_, 0);
    EXPECT_EQ(lastCol_, 1);
}

// A damaged index is not trusted and the list reads on without it: the
// article names are found by the program's own definition of ART_TAG, the
// searches work, and no message is shown.
TEST_F(StockDlgTest, ReadsOnWithoutADamagedIndex) {
    struct Case {
        const char* name;
        std::vector<std::string> damaged;
    };
    // The article index alone is damaged first, then both indexes; each run must still find names
    // and do both searches.
    const Case cases[] = {{"ArticleIndex", {"artikli"}}, {"BothIndexes", {"artikli", "zaloga"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& table : c.damaged) {
            // The first 24 bytes of each index are overwritten in place.
            std::fstream cdx(device_.DataFolder() / (table + ".cdx"),
                             std::ios::binary | std::ios::in | std::ios::out);
            ASSERT_TRUE(cdx.is_open()) << table;
            cdx.write(std::string(24, '\xFF').data(), 24);  // the file header
        }
        // The search by code, made with Enter, still finds A2 and A22 while the indexes are
        // damaged.
        Run({Expect(kWholeStock), Search("naziv", "Čaj"), Expect({"Čaj|B7|0.250|9.9.2029"}),
             Search("sifra", "A2", true),
             Expect({"Kruh|A2|5.000|1.2.2027", "Kruh beli|A22|1.000|"})});
        EXPECT_TRUE(messages_.empty());
    }
}

TEST_F(StockDlgTest, MissingArticleTableShowsTheMessageAndAnEmptyGrid) {
    // Both spellings are removed so the table is gone whichever case the host file system keeps.
    std::filesystem::remove(device_.DataFolder() / "ARTIKLI.DBF");
    std::filesystem::remove(device_.DataFolder() / "artikli.dbf");
    window::StepDriver driver;
    window::HeadlessWindowSystem system(&driver);
    window::ScopedWindowSystem installed(system);
    driver.ExpectMessage("Ne morem odpreti tabele");
    // The dialog still opens after the message, with an empty grid whose RowCount is 0, not even a
    // header row.
    driver.Then("empty", [](Window* top) {
        EXPECT_EQ(top->form().Find(CStockDlg::IDC_GRID)->grid->RowCount(), 0);
        return Status::Ok();
    });
    driver.Then("close", [](Window* top) { return UserInput(*top).Close(); });
    CStockDlg dialog;
    // Closing the dialog returns IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), window::IDCANCEL);
    EXPECT_FALSE(driver.failed()) << driver.failure();
}

}  // namespace
}  // namespace vux::lists
