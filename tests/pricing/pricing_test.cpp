/*
 * Checks line pricing in vux::pricing against small xBase tables built by a TestDevice: articles,
 * stock, margin and discount classes, exchange rates and promotions. The fixture makes the tables,
 * where each code has a longer code that begins with it, and a default PriceRequest for article A1
 * and customer K1. Price runs PriceLine and collects each message it reports in said. The tests
 * cover the order and matching of promotions, promotion currencies, class percentages, price
 * lists, the retail value formula, field-size checks and the rendered explanation.
 */
#include "pricing/pricing.h"

#include <gtest/gtest.h>

#include "pricing/line_numbers.h"
#include "support/test_device.h"
#include "xbase/table.h"

namespace vux::pricing {
namespace {

using vux::testing::TestDevice;
using Row = TestDevice::Row;

// Every promotion row built here has discount 5, margin 10 and MPC 3. Only the kind, the customer
// or group, the article or type, the price and the currency vary.
Row Promo(const char* tip, const char* kupec, const char* artikel, const char* cena,
          const char* valuta = "EUR") {
    return {{"TIP", tip},   {"KUPEC", kupec}, {"ARTIKEL", artikel}, {"CENA", cena},
            {"RABAT", "5"}, {"MARZA", "10"},  {"MPC", "3"},         {"VALUTA", valuta}};
}

class Pricing : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every code has a longer neighbour that begins with it (K1/K10,
        // A1/A10, M1/M10): a look-up by beginning would take the wrong one.
        device.MakeTable("artikli", {{{"ARTIKEL", "A10"}, {"CENA1", "9"}},
                                     {{"ARTIKEL", "A1"},
                                      {"NAZIV", "Mleko"},
                                      {"RABATNA_SK", "2"},
                                      {"MARZNA_SK", "3"},
                                      {"DAVEK", "19"},
                                      {"CENA1", "1.10"},
                                      {"CENA2", "1.20"},
                                      {"CENA3", "1.30"},
                                      {"CENA4", "1.40"},
                                      {"TIP_ARTIKL", "MLECNI"}}});
        device.MakeTable("zaloga", {{{"ARTIKEL", "A10"}, {"ZALOGA", "99"}},
                                    {{"ARTIKEL", "A1"}, {"ZALOGA", "4.5"}}});
        device.MakeTable("marze", {{{"MARZNA_SK", "M10"}, {"M3", "99"}},
                                   {{"MARZNA_SK", "M1"}, {"M2", "7"}, {"M3", "12.5"}}});
        device.MakeTable("rabati", {{{"RABATNA_SK", "R1"}, {"M2", "3"}}});
        device.MakeTable("tecaj", {{{"VAL", "CHF"}, {"TECAJ", "99"}},
                                   {{"VAL", "USD"}, {"TECAJ", "7.5"}}});
        device.MakeTable("akcije", {});
    }

    // The default request reads A1 through ReadArticle and dereferences the result, so artikli
    // must hold A1. The request uses margin class M1, discount class R1 and price list 1.
    PriceRequest Request(const char* customer = "K1", const char* group = "") {
        PriceRequest r;
        r.quantityText = "1";
        r.article = *ReadArticle("A1");
        r.customerCode = customer;
        r.customerGroup = group;
        r.marginClass = "M1";
        r.discountClass = "R1";
        r.priceList = 1;
        r.localCurrency = "EUR";
        return r;
    }

    LineProposal Price(const PriceRequest& r) {
        // The callback records each message PriceLine emits, so tests can check both the messages
        // said and that nothing was said.
        return PriceLine(r, [this](const std::string& m) { said.push_back(m); });
    }

    TestDevice device;
    std::vector<std::string> said;
};

TEST_F(Pricing, PromotionKindsAreTriedInTheOrderPKMT) {
    struct Case {
        std::vector<Row> akcije;
        const char* group;
        const char* label;
        double price;
    };
    // From the rows: P matches customer and article, K matches customer and article type, M
    // matches group and article, and T matches group and type. When nothing matches, the regular
    // CENA1 price of 1.10 applies.
    const Case cases[] = {
        // P wins over K even when K comes first in the table.
        {{Promo("K", "K1", "MLECNI", "2"), Promo("P", "K1", "A1", "1")}, "VELE", ">>>Akcija(P)<<<", 1},
        {{Promo("T", "VELE", "MLECNI", "4"), Promo("M", "VELE", "A1", "3")}, "VELE", ">>>Akcija(M)<<<", 3},
        {{Promo("T", "VELE", "MLECNI", "4"), Promo("K", "K1", "MLECNI", "2")}, "VELE", ">>>Akcija(K)<<<", 2},
        {{Promo("T", "VELE", "MLECNI", "4")}, "VELE", ">>>Akcija(T)<<<", 4},
        // Group kinds need a group.
        {{Promo("T", "", "MLECNI", "4"), Promo("M", "", "A1", "3")}, "", ">>>Redna<<<", 1.10},
        // Whole values only: K10, A10, MLECNI2 and VELEX are other codes.
        {{Promo("P", "K10", "A1", "1"), Promo("P", "K1", "A10", "1"), Promo("K", "K1", "MLECNI2", "2"),
          Promo("M", "VELEX", "A1", "3")},
         "VELE", ">>>Redna<<<", 1.10},
        // The kind letter must match too.
        {{Promo("X", "K1", "A1", "1")}, "VELE", ">>>Redna<<<", 1.10},
    };
    for (const Case& c : cases) {
        // Each case rewrites akcije, so no case sees another case's rows.
        device.MakeTable("akcije", c.akcije);
        auto r = Request("K1", c.group);
        // With izracunMpc on, price holds a number even for the regular price, so the 1.10 cases
        // can be compared too.
        r.izracunMpc = true;
        LineProposal p = Price(r);
        ASSERT_TRUE(p.priced);
        EXPECT_EQ(p.promotionLabel, c.label) << c.label;
        EXPECT_DOUBLE_EQ(*p.price, c.price) << c.label;
    }
}

TEST_F(Pricing, DeletedPromotionDoesNotApply) {
    device.MakeTable("akcije", {Promo("P", "K1", "A1", "1")});
    {
        // The record is marked deleted through xbase::Table, not removed, and the promotion search
        // must skip a deleted row.
        auto akcije = xbase::Table::Open(device.DataFolder() / "akcije");
        ASSERT_TRUE(akcije.ok());
        (*akcije)->Go(1);
        ASSERT_TRUE((*akcije)->Delete().ok());
        ASSERT_TRUE((*akcije)->Close().ok());
    }
    EXPECT_EQ(Price(Request()).promotionLabel, ">>>Redna<<<");
}

TEST_F(Pricing, PromotionCurrency) {
    struct Case {
        const char* valuta;
        const char* local;
        double price, mpc;
        std::vector<std::string> messages;
    };
    // The USD rate is 7.5, so price 2 becomes 15 and MPC 3 becomes 22.5. A promotion in the local
    // currency, in no currency, or priced while no local currency is set stays as it is. "US" must
    // not pick up the USD row, and an unknown code is reported.
    const Case cases[] = {
        {"USD", "EUR", 15, 22.5, {}},
        {"EUR", "EUR", 2, 3, {}},
        {"", "EUR", 2, 3, {}},
        {"USD", "", 2, 3, {}},  // no local currency yet: nothing converted
        {"US", "EUR", 2, 3, {"Ni tecaja za US"}},  // never the rate of USD
        {"GBP", "EUR", 2, 3, {"Ni tecaja za GBP"}},
    };
    for (const Case& c : cases) {
        device.MakeTable("akcije", {Promo("P", "K1", "A1", "2", c.valuta)});
        said.clear();
        auto r = Request();
        r.localCurrency = c.local;
        LineProposal p = Price(r);
        EXPECT_DOUBLE_EQ(*p.price, c.price) << c.valuta << "/" << c.local;
        EXPECT_DOUBLE_EQ(*p.mpc, c.mpc) << c.valuta << "/" << c.local;
        EXPECT_EQ(p.priceText, c.price == 15 ? "15.00" : "2.00");
        EXPECT_EQ(said, c.messages) << c.valuta << "/" << c.local;
    }
    // With tecaj.dbf removed, conversion returns false, leaves the price unchanged, and reports
    // both the missing table and the missing rate.
    std::filesystem::remove(device.DataFolder() / "tecaj.dbf");
    said.clear();
    double price = 2, mpc = 3;
    EXPECT_FALSE(ConvertPromotionCurrency("USD", price, mpc, [&](const std::string& m) { said.push_back(m); }));
    EXPECT_EQ(price, 2);
    EXPECT_EQ(said, (std::vector<std::string>{"Tabela \\My documents\\vux\\tecaj ne obstaja!",
                                              "Ni tecaja za USD"}));
}

TEST_F(Pricing, ClassPercent) {
    struct Case {
        ClassTable table;
        const char* code;
        int index;
        double percent;
        const char* text;
    };
    // The index selects a column of the class record: 3 gives M3 (12.5) and 2 gives M2 (7, padded
    // to " 7.00"). Index 0 or an empty code gives 0. An unknown code or an out-of-range index
    // gives -1, with the text "0".
    const Case cases[] = {
        {ClassTable::Margin, "M1", 3, 12.5, "12.50"},  // the fourth field of the record
        {ClassTable::Margin, "M1", 2, 7, " 7.00"},
        {ClassTable::Margin, "M1", 0, 0, "0"},
        {ClassTable::Margin, "", 3, 0, "0"},
        {ClassTable::Margin, "M", 3, -1, "0"},    // not the class M1 or M10
        {ClassTable::Margin, "    ", 3, -1, "0"}, // a blank code is sought as it is
        {ClassTable::Margin, "M1", 26, -1, "0"},  // no such column
        {ClassTable::Margin, "M1", -2, -1, "0"},
        {ClassTable::Discount, "R1", 2, 3, " 3.00"},
    };
    for (const Case& c : cases) {
        ClassResult r = ClassPercent(c.table, c.code, c.index, {});
        EXPECT_EQ(r.percent, c.percent) << c.code << " " << c.index;
        EXPECT_EQ(r.text, c.text) << c.code << " " << c.index;
    }
    // Index 0 and an empty code never open the table.
    std::filesystem::remove(device.DataFolder() / "marze.dbf");
    EXPECT_EQ(ClassPercent(ClassTable::Margin, "M1", 0, {}).percent, 0);
    EXPECT_EQ(ClassPercent(ClassTable::Margin, "", 3, {}).percent, 0);
    // With the table gone, only a real look-up is left, and it gives -1.
    EXPECT_EQ(ClassPercent(ClassTable::Margin, "M1", 3, {}).percent, -1);
}

TEST_F(Pricing, RegularPriceLists) {
    // Lists 1 to 4 read CENA1 to CENA4. Any other number, including 0, 5 and negatives, falls back
    // to CENA1.
    const std::pair<int, const char*> cases[] = {{1, "1.10"}, {2, "1.20"}, {3, "1.30"}, {4, "1.40"},
                                                 {0, "1.10"}, {5, "1.10"}, {-3, "1.10"}};
    for (auto [list, text] : cases) {
        auto r = Request();
        r.priceList = list;
        LineProposal p = Price(r);
        EXPECT_EQ(p.priceText, text) << list;
        EXPECT_EQ(p.mpcText, text) << list;  // the list price while izracunMpc is off
        EXPECT_FALSE(p.price.has_value()) << list;
        // text[2] is the digit after "1." in the expected price, which equals the field used, so
        // "1.30" expects CENA3.
        EXPECT_EQ(p.explanation.priceField, std::string("CENA") + text[2]) << list;
    }
}

TEST_F(Pricing, RegularTermsWithRetailValueAndStock) {
    auto r = Request();
    r.izracunMpc = true;
    r.quantityText = "2";
    LineProposal p = Price(r);
    EXPECT_EQ(p.promotionLabel, ">>>Redna<<<");
    // The article's MARZNA_SK of 3 and RABATNA_SK of 2 select M3 of class M1 (12.50) and M2 of
    // class R1 (3.00).
    EXPECT_EQ(p.marginText, "12.50");
    EXPECT_EQ(p.discountText, " 3.00");
    EXPECT_EQ(p.vatText, "19.00");
    EXPECT_EQ(p.mpcText, "2.86");  // 1.10 x 0.97 x 1.125 x 2 x 1.19
    EXPECT_EQ(p.stockText, "Zaloga: 4.50");  // A1, not A10
    EXPECT_TRUE(said.empty());
}

// A margin class missing from marze gives margin -1 and stops pricing. The price and MPC fields
// then show the CENA1 list price, while discount and stock stay unset. A missing discount class
// stops pricing in the same way before MPC and stock. In both cases priced is still true and no
// message is said.
TEST_F(Pricing, MissingClassStopsPricingWithWhatTheFieldsShow) {
    auto r = Request();
    r.izracunMpc = true;
    r.marginClass = "M9";
    LineProposal p = Price(r);
    EXPECT_TRUE(p.priced);
    EXPECT_EQ(p.marginText, "0");
    EXPECT_EQ(p.margin, -1);
    EXPECT_EQ(p.priceText, "1.10");
    EXPECT_EQ(p.mpcText, "1.10");  // no retail value
    EXPECT_FALSE(p.discountText.has_value());
    EXPECT_FALSE(p.stockText.has_value());

    r.marginClass = "M1";
    r.discountClass = "R9";
    p = Price(r);
    EXPECT_EQ(p.marginText, "12.50");
    EXPECT_EQ(p.discountText, "0");
    EXPECT_EQ(p.mpcText, "1.10");
    EXPECT_FALSE(p.stockText.has_value());
    EXPECT_TRUE(said.empty());
}

TEST_F(Pricing, QuantityIsCheckedFirst) {
    // A value that is not positive or cannot be read, including a comma decimal, gets one message.
    // A value beyond the KOLICINA field gets another. Neither case produces a price.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "Kolicina mora biti pozitivno st."},
        {"-1", "Kolicina mora biti pozitivno st."},
        {"5,5", "Kolicina mora biti pozitivno st."},
        {"abc", "Kolicina mora biti pozitivno st."},
        {"1000000000000", "Stevilo je preveliko za polje KOLICINA (najvec 999999.999)"},
    };
    for (auto [text, message] : cases) {
        said.clear();
        auto r = Request();
        r.quantityText = text;
        LineProposal p = Price(r);
        EXPECT_FALSE(p.priced) << text;
        EXPECT_FALSE(p.priceText.has_value()) << text;
        EXPECT_EQ(said, std::vector<std::string>{message}) << text;
    }
}

TEST(RetailValue, WorkedExample) {
    RetailTerm t;
    // Traced: 2 x 10 is 20, less 10% is 18, plus 20% is 21.6 net. Adding 19% VAT gives 25.704,
    // printed as 25.70.
    const double value = ComputeRetailValue(2, 10, 19, 10, 20, &t);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.02f", value);
    EXPECT_STREQ(shown, "25.70");
    EXPECT_NEAR(t.net, 21.6, 1e-9);
}

TEST(LineNumbers, FitTheirFields) {
    // The arguments are a value, a field width and a number of decimals. Width 6 with 2 decimals
    // holds "-99.99" but not -999.99, because the sign and the point take places.
    EXPECT_TRUE(FitsNumericField(999999.999, 10, 3));
    EXPECT_FALSE(FitsNumericField(1e12, 10, 3));
    EXPECT_TRUE(FitsNumericField(-99.99, 6, 2));
    EXPECT_FALSE(FitsNumericField(-999.99, 6, 2));
    // When every number fits, there is no message. Otherwise the message names the overflowing
    // field: 100 in the third place overflows RABAT, and 1e8 in the fifth overflows MPC.
    EXPECT_EQ(LineNumbersMessage(1, 1, 5, 10, 1, 19), std::nullopt);
    EXPECT_EQ(LineNumbersMessage(1, 1, 100, 10, 1, 19),
              "Stevilo je preveliko za polje RABAT (najvec 99.99)");
    EXPECT_EQ(LineNumbersMessage(1, 1, 5, 10, 1e8, 19),
              "Stevilo je preveliko za polje MPC (najvec 9999999.99)");
}

}  // namespace
}  // namespace vux::pricing

namespace vux::pricing {
namespace {

TEST_F(Pricing, ExplanationNamesEverySource) {
    // The K10 row must be passed over, so the explanation cites record 2. In figures: 2.00 x 7.5 =
    // 15.00, then 15 x 95% x 110% x 2 = 31.35 net, then x 1.19 = 37.3065, shown as 37.31.
    device.MakeTable("akcije", {Promo("K", "K10", "MLECNI", "8"), Promo("K", "K1", "MLECNI", "2", "USD")});
    auto r = Request();
    r.izracunMpc = true;
    r.quantityText = "2";
    LineProposal p = Price(r);
    const std::vector<std::string> promotion = {
        "Akcija K, akcije zapis 2", "kupec K1",         "tip MLECNI",
        "CENA 2.00, MPC 3.00",      "RABAT 5.00, MARZA 10.00",
        "Tecaj USD 7.500000",       "  cena 2.00 -> 15.00", "  MPC 3.00 -> 22.50",
        "DDV (artikel) 19.00",      "MPC = 15.00 x (100-5.00)%", "  x (100+10.00)% x 2.000",
        "  = 31.35 brez DDV",       "  x (100+19.00)% = 37.31", "Zaloga: 4.50"};
    EXPECT_EQ(RenderExplanation(p.explanation), promotion);
    EXPECT_EQ(p.mpcText, "37.31");  // the explanation's figure is the page's

    device.MakeTable("akcije", {});
    r.discountClass = "R9";
    p = Price(r);
    // With no promotions and the missing discount class R9, the explanation ends where pricing
    // stopped: at the discount, with neither MPC nor stock.
    const std::vector<std::string> regular = {
        "Redna cena, cenik 1",          "  CENA1 = 1.10", "Marza: skupina M1, razred 3",
        "  marze zapis 2 M3 = 12.50",   "Rabat: skupine R9 ni", "  v tabeli rabati: 0",
        "DDV (artikel) 19.00",          "Cenitev ustavljena: rabat", "  ni MPC in zaloge"};
    EXPECT_EQ(RenderExplanation(p.explanation), regular);
}

}  // namespace
}  // namespace vux::pricing
