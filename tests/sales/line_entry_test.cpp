// Line entry on the "Artikli" page, driven headless on a small device: the
// checks of "Potrdi" in their order, the merge question with the stock,
// negative stock, a line and its stock move kept together, the scanner
// cycle from the keyboard, and the price terms with their explanation.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/scanner.h"
#include "sales/article_page.h"
#include "sales/document_dlg.h"
#include "sales/header_page.h"
#include "sales/price_explanation_dlg.h"
#include "sales/line_settings.h"
#include "store/doc_types.h"
#include "support/test_device.h"
#include "window/headless.h"
#include "window/step_driver.h"
#include "window/user_input.h"
#include "window/window_system.h"

namespace vux::sales {
namespace {

using window::ControlRef;
using window::UserInput;
using P = CArticlePage;

ControlRef Id(int id) {
    return ControlRef{id, {}};
}

// Records what the page tells the scanner.
struct RecordingScanner : platform::ScannerKeys {
    std::vector<std::string> calls;
    void On() override { calls.push_back("on"); }
    void SetSuffix(const std::string& text) override { calls.push_back("suffix[" + text + "]"); }
    void Off() override { calls.push_back("off"); }
};

class LineEntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        device_.MakeRequiredTables();
        device_.MakeTable("splosni", {{{"MENU", "IZD"}, {"KRATICA", "RAC"}, {"PREDPONA", "05"},
                                       {"STEVILKA", "000123"}, {"V_ZALOGO", "-"},
                                       {"LOK_VALUTA", "EUR"}, {"OPIS", "Racun"}}});
        // A1 and A10 begin alike and cost the same; B7 has no stock row and
        // a promotion for K1.
        device_.MakeTable("artikli",
                          {{{"ARTIKEL", "A1"}, {"NAZIV", "Mleko"}, {"KODA", "3831"},
                            {"DAVEK", "9.5"}, {"CENA1", "2.00"}},
                           {{"ARTIKEL", "A10"}, {"NAZIV", "Kruh"}, {"KODA", "3832"},
                            {"DAVEK", "22"}, {"CENA1", "2.00"}},
                           {{"ARTIKEL", "B7"}, {"NAZIV", "Sok"}, {"KODA", "3833"},
                            {"DAVEK", "22"}, {"CENA1", "1.50"}}});
        device_.MakeTable("zaloga", {{{"ARTIKEL", "A1"}, {"ZALOGA", "5"}},
                                     {{"ARTIKEL", "A10"}, {"ZALOGA", "4.5"}, {"TRAJANJE", "01.06.2026"}}});
        device_.MakeTable("akcije", {{{"KUPEC", "K1"}, {"ARTIKEL", "B7"}, {"TIP", "P"},
                                      {"CENA", "2.5"}, {"MPC", "3.05"}, {"VALUTA", "EUR"}}});
        ASSERT_TRUE(store::LoadDocumentType("RAC"));
        Use({});
    }
    void TearDown() override {
        Use({});
        platform::SetCurrentScannerKeys(nullptr);
    }

    // The store makes missing stock rows by the same setting, read from
    // the same program-wide record.
    void Use(const LineSettings& settings) { SetCurrentLineSettings(settings); }

    // The document dialog of 05RAC000124 for customer K1 on "Artikli";
    // `confirmed`: its header is stored.
    void Open(bool confirmed = true) {
        dlg_ = std::make_unique<CDocumentDlg>();
        CHeaderPage& header = dlg_->header();
        header.number = "05RAC000124";
        header.customerCode = "K1";
        header.kratica = "RAC";
        header.editable = true;
        header.stored = confirmed;
        dlg_->articles().documentActive = true;
        dlg_->Create();
        ASSERT_TRUE(user().SelectTab("Artikli").ok());
    }
    UserInput user() { return UserInput(*dlg_); }
    P& page() { return dlg_->articles(); }
    std::string Field(int id) { return page().form().Text(id); }

    // Chooses an article as a scanner would: its code and a blank.
    void Scan(const std::string& field, const std::string& code) {
        ASSERT_TRUE(user().Choose(Id(P::IDC_SEARCH_FIELD), field).ok());
        ASSERT_TRUE(user().Type(Id(P::IDC_SEARCH_TEXT), code + " ").ok());
    }
    // Scans the article's barcode, types the quantity over the selected "1"
    // and confirms with Enter.
    void Sell(const std::string& article, const std::string& quantity) {
        const std::string code = article == "A1" ? "3831" : article == "A10" ? "3832" : "3833";
        Scan("koda", code);
        ASSERT_EQ(page().form().focus(), P::IDC_QUANTITY) << code;
        ASSERT_TRUE(user().Type(Id(P::IDC_QUANTITY), quantity).ok());
        ASSERT_TRUE(user().PressKey(window::Key::Enter).ok());
    }

    std::vector<std::string> Texts() { return device_.Texts(); }
    std::vector<std::string> Lines() { return device_.Rows("vsebdok"); }
    std::vector<std::string> Stock() { return device_.Rows("zaloga"); }

    vux::testing::TestDevice device_;
    std::unique_ptr<CDocumentDlg> dlg_;
};

TEST_F(LineEntryTest, PotrdiChecksInOrderAndWritesNothingWhenRefused) {
    struct Case {
        const char* name;
        bool confirmed;
        bool zalogaMinus;
        const char* article;  // empty: none chosen
        const char* quantity;
        std::vector<std::string> messages;
        size_t lines;
    };
    const Case cases[] = {
        {"header not confirmed", false, false, "A1", "1", {"Najprej morate potrditi dokument!"}, 0},
        {"stock equals quantity", true, false, "A1", "5", {}, 1},
        {"stock below quantity", true, false, "A10", "5",
         {"Zaloga je manjsa od kolicine (4.50)"}, 0},
        {"no stock row", true, false, "B7", "1", {"Ni zaloge za ta artikel"}, 0},
        {"decimal comma", true, false, "A1", "1,5", {"Postavka ni regularna"}, 0},
        {"negative", true, false, "A1", "-5", {"Postavka ni regularna"}, 0},
        // Stock checks are off: the field's width refuses it.
        {"too large for KOLICINA", true, true, "A1", "1000000000000", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg_.reset();
        SetUp();
        LineSettings settings;
        settings.zalogaMinus = c.zalogaMinus;
        Use(settings);
        Open(c.confirmed);
        device_.messages().Clear();
        Sell(c.article, c.quantity);
        std::vector<std::string> shown = Texts();
        if (std::string(c.name) == "too large for KOLICINA") {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find("KOLICINA"), std::string::npos) << shown[0];
        } else {
            EXPECT_EQ(shown, c.messages);
        }
        EXPECT_EQ(Lines().size(), c.lines);
        if (c.lines == 0) {
            EXPECT_EQ(Stock(), (std::vector<std::string>{"A1|5.000|", "A10|4.500|01.06.2026"}));
        }
    }
}

TEST_F(LineEntryTest, AnAcceptedLineMovesTheStockAndTheSearchIsReadyAgain) {
    Open();
    Sell("A1", "5");
    EXPECT_TRUE(Texts().empty());
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].substr(0, 26), "05RAC000124|RAC|A1|5.000|2");
    EXPECT_EQ(Stock()[0], "A1|0.000|");
    // Back at the full list, the search field focused and empty, "1" ready.
    EXPECT_TRUE(page().listShown());
    EXPECT_EQ(page().form().focus(), P::IDC_SEARCH_TEXT);
    EXPECT_EQ(Field(P::IDC_SEARCH_TEXT), "");
    EXPECT_EQ(page().articleCode, "");
    EXPECT_EQ(page().quantityText, "1");
    EXPECT_EQ(dlg_->lines().grid().RecordCount(), 1);
}

// A line is the article (a whole value) at one price, discount and margin.
TEST_F(LineEntryTest, MergeAsksAndMovesTheStockOnlyOnYes) {
    Open();
    Sell("A10", "1");  // at the same terms, and its code begins with A1
    Sell("A1", "2");
    EXPECT_TRUE(Texts().empty());
    device_.messages().QueueAnswer(false);
    Sell("A1", "1");
    EXPECT_EQ(Texts(), std::vector<std::string>{"Tak vnos ze obstaja. Sestejem?"});
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1].substr(0, 24), "05RAC000124|RAC|A1|2.000");
    EXPECT_EQ(Stock()[0], "A1|3.000|");

    device_.messages().Clear();
    device_.messages().QueueAnswer(true);
    Sell("A1", "1");
    EXPECT_EQ(Texts(), std::vector<std::string>{"Tak vnos ze obstaja. Sestejem?"});
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].substr(0, 25), "05RAC000124|RAC|A10|1.000");
    EXPECT_EQ(Lines()[1].substr(0, 24), "05RAC000124|RAC|A1|3.000");
    EXPECT_EQ(Stock(), (std::vector<std::string>{"A1|2.000|", "A10|3.500|01.06.2026"}));
}

TEST_F(LineEntryTest, NegativeStockAllowedMakesTheStockRow) {
    LineSettings settings;
    settings.zalogaMinus = true;
    Use(settings);
    Open();
    Sell("B7", "2");
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Stock().back(), "B7|-2.000|");
}

// Without the stock table the line cannot move stock: it is not kept.
TEST_F(LineEntryTest, ALineWhoseStockCannotMoveIsNotKept) {
    LineSettings settings;
    settings.zalogaMinus = true;
    Use(settings);
    Open();
    std::filesystem::remove(device_.DataFolder() / "zaloga.dbf");
    Sell("A1", "1");
    const std::vector<std::string> shown = Texts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Zaloge ni mogoce spremeniti: postavka ni zapisana.");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LineEntryTest, DiscountMustBeDigitsAndAPoint) {
    LineSettings settings;
    settings.updateCena = true;
    const std::pair<const char*, bool> cases[] = {{"5,5", false}, {"-5", false}, {"5.5", true}};
    for (const auto& [discount, accepted] : cases) {
        SCOPED_TRACE(discount);
        dlg_.reset();
        SetUp();
        Use(settings);
        Open();
        device_.messages().Clear();
        Scan("koda", "3831");
        ASSERT_TRUE(user().Clear(Id(P::IDC_DISCOUNT)).ok());
        ASSERT_TRUE(user().Type(Id(P::IDC_DISCOUNT), discount).ok());
        ASSERT_TRUE(user().Press(Id(P::IDC_CONFIRM)).ok());
        EXPECT_EQ(Texts(), accepted ? std::vector<std::string>{}
                                    : std::vector<std::string>{"Postavka ni regularna"});
        EXPECT_EQ(Lines().size(), accepted ? 1u : 0u);
        // A refused line keeps the focus where it was.
        if (!accepted) {
            EXPECT_EQ(page().form().focus(), P::IDC_CONFIRM);
        }
    }
}

// The whole cycle from the keyboard: the scanner types the barcode and a
// blank into the search field, the quantity field takes "1" selected,
// Enter adds the line and the search field takes the next scan.
TEST_F(LineEntryTest, ScannerCycleFromTheKeyboard) {
    RecordingScanner scanner;
    platform::SetCurrentScannerKeys(&scanner);
    Open();
    EXPECT_EQ(page().form().focus(), P::IDC_SEARCH_TEXT);
    ASSERT_FALSE(scanner.calls.empty());
    EXPECT_EQ(scanner.calls.back(), "suffix[ ]");
    scanner.calls.clear();

    ASSERT_TRUE(user().Choose(Id(P::IDC_SEARCH_FIELD), "koda").ok());
    scanner.calls.clear();
    ASSERT_TRUE(user().Type(Id(P::IDC_SEARCH_TEXT), "3832 ").ok());
    EXPECT_EQ(page().articleCode, "A10");
    EXPECT_FALSE(page().listShown());
    const window::Control* quantity = page().form().Find(P::IDC_QUANTITY);
    EXPECT_EQ(page().form().focus(), P::IDC_QUANTITY);
    EXPECT_EQ(quantity->text, "1");
    EXPECT_EQ(quantity->selStart, 0);
    EXPECT_EQ(quantity->selEnd, 1);
    EXPECT_EQ(Field(P::IDC_SEARCH_TEXT), "");
    EXPECT_EQ(scanner.calls, std::vector<std::string>{"off"});

    scanner.calls.clear();
    ASSERT_TRUE(user().PressKey(window::Key::Enter).ok());
    EXPECT_TRUE(Texts().empty());
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].substr(0, 25), "05RAC000124|RAC|A10|1.000");
    EXPECT_EQ(page().form().focus(), P::IDC_SEARCH_TEXT);
    EXPECT_EQ(Field(P::IDC_SEARCH_TEXT), "");
    ASSERT_GE(scanner.calls.size(), 2u);
    EXPECT_EQ(scanner.calls[0], "on");
    EXPECT_EQ(scanner.calls[1], "suffix[ ]");

    // A typed name, then Space: two articles begin with "K"? Only one here;
    // a search for nothing that exists leaves the search field ready.
    ASSERT_TRUE(user().Type(Id(P::IDC_SEARCH_TEXT), "9999").ok());
    ASSERT_TRUE(user().PressKey(window::Key::Space).ok());
    EXPECT_TRUE(page().listShown());
    EXPECT_EQ(page().grid().RecordCount(), 0);
    EXPECT_EQ(page().form().focus(), P::IDC_SEARCH_TEXT);
    EXPECT_EQ(Field(P::IDC_SEARCH_TEXT), "");
}

// The search text is a literal: a quote in it cannot end it, and it keeps
// the beginning rule (A1 finds A1 and A10).
TEST_F(LineEntryTest, SearchTextIsALiteralFoundByItsBeginning) {
    Open();
    Scan("art", "A1");
    EXPECT_TRUE(page().listShown());
    EXPECT_EQ(page().grid().RecordCount(), 2);
    Scan("naziv", "x' .OR. 'a");
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(page().grid().RecordCount(), 0);
}

TEST_F(LineEntryTest, ListTapsDoubleTapsAndHeaderTaps) {
    Open();
    UserInput u = user();
    ASSERT_EQ(page().grid().RecordCount(), 3);
    // A single tap only remembers the row.
    ASSERT_TRUE(u.Tap(Id(P::IDC_GRID), 2, 1).ok());
    EXPECT_EQ(page().currentRow, 2);
    EXPECT_TRUE(page().listShown());
    EXPECT_EQ(page().articleCode, "");
    // Header taps order the list by code, name, short name; others refuse.
    ASSERT_TRUE(u.Tap(Id(P::IDC_GRID), 0, 1).ok());
    EXPECT_EQ(page().sortTag, "NAZIV_TAG");
    EXPECT_EQ(page().grid().ReadRowField(1, 2).substr(0, 4), "Kruh");
    ASSERT_TRUE(u.Tap(Id(P::IDC_GRID), 0, 3).ok());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Ne morem urediti po tem polju.."});
    EXPECT_EQ(page().sortTag, "NAZIV_TAG");
    // A double tap chooses and prices.
    ASSERT_TRUE(u.DoubleTap(Id(P::IDC_GRID), 3, 0).ok());
    EXPECT_EQ(page().articleCode, "B7");
    EXPECT_EQ(Field(P::IDC_PRICE), "2.50");
    EXPECT_EQ(page().form().focus(), P::IDC_QUANTITY);

    // With artikliKlik off a header tap does nothing.
    LineSettings off;
    off.artikliKlik = false;
    Use(off);
    device_.messages().Clear();
    ASSERT_TRUE(u.Press(Id(P::IDC_SEARCH)).ok());
    ASSERT_TRUE(u.Tap(Id(P::IDC_GRID), 0, 0).ok());
    ASSERT_TRUE(u.Tap(Id(P::IDC_GRID), 0, 5).ok());
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(page().sortTag, "NAZIV_TAG");
}

TEST_F(LineEntryTest, SettingsShapeTheLineArrangement) {
    LineSettings settings;
    settings.updateCena = false;
    settings.pokaziZaloga = false;
    settings.izracunMpc = true;
    Use(settings);
    Open();
    Scan("art", "B7");
    const window::Form& f = page().form();
    EXPECT_FALSE(f.Find(P::IDC_PRICE)->enabled);
    EXPECT_FALSE(f.Find(P::IDC_DISCOUNT)->enabled);
    EXPECT_FALSE(f.Find(P::IDC_MARGIN)->enabled);
    EXPECT_TRUE(f.Find(P::IDC_QUANTITY)->enabled);
    EXPECT_TRUE(f.Find(P::IDC_MPC)->visible);
    EXPECT_TRUE(f.Find(P::IDC_STOCK)->visible);
    EXPECT_EQ(Field(P::IDC_STOCK_TEXT), "");
    // The promotion's 2.50 at 22 % VAT: 3.05 per piece, following the quantity.
    EXPECT_EQ(Field(P::IDC_MPC), "3.05");
    ASSERT_TRUE(user().Type(Id(P::IDC_QUANTITY), "4").ok());
    EXPECT_EQ(Field(P::IDC_MPC), "12.20");
    ASSERT_TRUE(user().Press(Id(P::IDC_STOCK)).ok());
    Scan("art", "A10");
    ASSERT_TRUE(user().Press(Id(P::IDC_STOCK)).ok());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Ni zaloge za ta artikel",
                                                 "Zaloga: 4.50 \nRok:01.06.2026"}));
}

// Promotions and regular prices, each with the explanation behind them;
// the explanation comes only when asked and adds no message.
TEST_F(LineEntryTest, PricesShowTheirSourceAndExplanation) {
    Open();
    Scan("art", "B7");
    EXPECT_EQ(Field(P::IDC_PROMOTION), ">>>Akcija(P)<<<");
    EXPECT_EQ(Field(P::IDC_PRICE), "2.50");
    EXPECT_EQ(Field(P::IDC_STOCK_TEXT), "Zaloga: brez");
    EXPECT_TRUE(page().form().Find(P::IDC_EXPLAIN)->enabled);

    std::vector<std::string> shown;
    {
        window::StepDriver driver;
        window::HeadlessWindowSystem system(&driver);
        window::ScopedWindowSystem installed(system);
        driver.Then("read", [&](window::Window* top) {
            EXPECT_EQ(top->className(), "CPriceExplanationDlg");
            shown = top->form().Find(CPriceExplanationDlg::IDC_LINES)->items;
            return UserInput(*top).Press(Id(window::IDOK));
        });
        ASSERT_TRUE(user().Press(Id(P::IDC_EXPLAIN)).ok());
        EXPECT_FALSE(driver.failed()) << driver.failure();
        EXPECT_TRUE(driver.finished());
        EXPECT_TRUE(system.failure().empty());
    }
    ASSERT_FALSE(shown.empty());
    std::string all;
    for (const std::string& line : shown) all += line + "\n";
    EXPECT_NE(all.find("P"), std::string::npos) << all;
    EXPECT_EQ(all, [&] {
        std::string want;
        for (const std::string& l : pricing::RenderExplanation(page().explanation()))
            want += l + "\n";
        return want;
    }());

    Scan("art", "A10");
    EXPECT_EQ(Field(P::IDC_PROMOTION), ">>>Redna<<<");
    EXPECT_EQ(Field(P::IDC_PRICE), "2.00");
    EXPECT_EQ(Field(P::IDC_STOCK_TEXT), "Zaloga: 4.50");
    EXPECT_EQ(page().explanation().source, pricing::PriceExplanation::Source::Regular);
    EXPECT_EQ(page().explanation().priceField, "CENA1");
    EXPECT_TRUE(Texts().empty());
}

}  // namespace
}  // namespace vux::sales
