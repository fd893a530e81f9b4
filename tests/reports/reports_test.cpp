// The four reports, checked through the bytes of the file printer. The
// clock stands at 7 March 2005, 09:05:07.
#include "reports/reports.h"

#include "print/file_channel.h"
#include "report_fixture.h"

namespace vux::reports {
namespace {

using testing::Fields;
using Row = vux::testing::TestDevice::Row;

class ReportsTest : public testing::ReportTest {
  protected:
    // Header "<title> <date> <time>", labels "L", the row's fields, footer.
    void Templates(const char* kind, const std::string& title, const std::string& row,
                   const std::string& footer) {
        const std::string k = kind;
        // The order must be header, continuation, labels, row, footer, because WriteTemplates
        // pairs names with texts by index.
        const std::string names[5] = {"glava_" + k + ".html", "glava2_" + k + ".html",
                                      "vsebina_" + k + "_labels.html",
                                      "vsebina_" + k + "_values.html", "noga_" + k + ".html"};
        const std::string texts[5] = {
            "<body>" + title + " " + Fields({{"gl_datum_izpisa", 10}, {"gl_ura_izpisa", 8}}) +
                "<br>",
            "<body>C<br>", "<body>L<br>", "<body>" + row + "<br>", "<body>" + footer + "<br>"};
        WriteTemplates(names, texts);
    }

    // Entry and print dates are both set to datVnos, so one argument decides which day a header
    // belongs to.
    static Row Header(const char* stevilka, const char* datVnos, const char* znesek,
                      const char* tipPlac, const char* kupec = "K1") {
        return {{"STEVILKA", stevilka}, {"KUPEC", kupec},     {"DAT_VNOS", datVnos},
                {"URA_VNOS", "8:1"},    {"DAT_IZPIS", datVnos}, {"URA_IZPIS", "8:2"},
                {"KRATICA", "RAC"},     {"ZNESEK", znesek},   {"TIP_PLAC", tipPlac}};
    }
};

TEST_F(ReportsTest, CashReportOfTheDayCountsCashByTheLetterG) {
    Templates("blagajna", "B",
              Fields({{"vs_zap_st", 1}, {"vs_stevilka_dok", 3}, {"vs_tip_placila", 1},
                      {"vs_znesek", 6}}),
              Fields({{"ng_skupaj", 6}, {"ng_skupaj_gotovina", 6}, {"ng_skupaj_ostalo", 6}}));
    device.MakeTable("vsebdok");
    // Only rows dated exactly 7/3/2005 are kept: R2 (6/3) and R4 (17/3, which contains "7/3") drop
    // out, while R5's leading blank still matches. Totals: 10.50 + 2.25 + 4 = 16.75, of which only
    // TIP_PLAC "G" counts as cash (10.50), leaving 6.25 as other.
    device.MakeTable("glavearh", {Header("R1", "7/3/2005", "10.50", "G"),
                                  Header("R2", "6/3/2005", "99", "G"),
                                  Header("R3", "7/3/2005", "2.25", "F"),
                                  Header("R4", "17/3/2005", "99", "G"),
                                  Header("R5", " 7/3/2005", "4", "")});
    ASSERT_TRUE(Print([](print::CReportPrinter& p) { return PrintCashReport(p); }));
    EXPECT_EQ(Printed(),
              "@B  7/ 3/2005|09:05:07\r\nL\r\n"
              "1|R1 |G|10.50 \r\n"
              "2|R3 |F|2.25  \r\n"
              "3|R5 | |4.00  \r\n"
              "16.75 |10.50 |6.25  ");

    // A day without documents: no rows, every total 0.00.
    clock.now = {2005, 3, 8, 9, 5, 7};
    ASSERT_TRUE(Print([](print::CReportPrinter& p) { return PrintCashReport(p); }));
    // The date field is 10 wide, so "8/3/2005" prints as " 8/ 3/2005"; with no rows only the
    // totals line follows the labels.
    EXPECT_EQ(Printed(), "@B  8/ 3/2005|09:05:07\r\nL\r\n0.00  |0.00  |0.00  ");
}

TEST_F(ReportsTest, StockReportSkipsZeroAndFindsArticlesByTheirNumber) {
    Templates("zaloga", "Z",
              Fields({{"vs_zap_st", 1}, {"vs_sifra", 5}, {"vs_zaloga", 6}, {"vs_naziv", 6},
                      {"vs_kolicina_v_pakiranju", 6}}),
              "K");
    device.MakeTable("artikli", {{{"ARTIKEL", "42"}, {"NAZIV", "Sir"}, {"KOL_V_PAK", "12"}},
                                 {{"ARTIKEL", "SOL"}, {"NAZIV", "Sol"}}});
    // "00042" finds article 42 by its numeric value; the second row's stock of 0 is skipped; SOL
    // has no KOL_V_PAK and prints 0.000.
    device.MakeTable("zaloga", {{{"ARTIKEL", "00042"}, {"ZALOGA", "-2"}},
                                {{"ARTIKEL", "42"}, {"ZALOGA", "0"}},
                                {{"ARTIKEL", "SOL"}, {"ZALOGA", "1.5"}}});
    ASSERT_TRUE(Print([](print::CReportPrinter& p) { return PrintStockReport(p); }));
    EXPECT_EQ(Printed(),
              "@Z  7/ 3/2005|09:05:07\r\nL\r\n"
              "1|00042|-2.000|Sir   |12.000\r\n"
              "2|SOL  |1.500 |Sol   |0.000 \r\n"
              "K");
}

TEST_F(ReportsTest, StockRowWithoutArticleAsksWhetherToGoOn) {
    Templates("zaloga", "Z", Fields({{"vs_zap_st", 1}, {"vs_sifra", 3}}), "K");
    device.MakeTable("artikli", {{{"ARTIKEL", "1"}, {"NAZIV", "Sir"}}});
    // SOLX is no number: it must not find an article by the value 0.
    device.MakeTable("zaloga", {{{"ARTIKEL", "SOLX"}, {"ZALOGA", "3"}},
                                {{"ARTIKEL", "1"}, {"ZALOGA", "1"}}});
    const std::string question =
        "V zalogi je artikel \"SOLX\" ki ga ni v artikli.dbf\nZelite vseeno nadaljevati z izpisom?";
    device.messages().QueueAnswer(true);
    // Two answers are queued: the first for the start question, the second for the missing-article
    // question, which is why the question is Texts()[1].
    device.messages().QueueAnswer(true);  // the question comes after the start question
    print::JobSetup setup;
    setup.users = &users;
    print::CReportPrinter yes(std::move(setup));
    ASSERT_TRUE(PrintStockReport(yes));
    EXPECT_EQ(Printed(), "@Z  7/ 3/2005|09:05:07\r\nL\r\n1|1  \r\nK");
    EXPECT_EQ(device.Texts()[1], question);

    std::filesystem::remove(print::CFileChannel::OutputPath());
    device.messages().Clear();
    device.messages().QueueAnswer(true);
    // Answering no to the missing-article question makes PrintStockReport return false with no
    // output file.
    device.messages().QueueAnswer(false);
    print::JobSetup again;
    again.users = &users;
    print::CReportPrinter no(std::move(again));
    EXPECT_FALSE(PrintStockReport(no));
    EXPECT_EQ(Printed(), "<none>");
}

TEST_F(ReportsTest, SalesByArticleSumsArchivedAndOpenLinesWithTheirSigns) {
    Templates("art", "A",
              Fields({{"vs_zap_st", 1}, {"vs_sifra", 2}, {"vs_kolicina", 7}, {"vs_naziv", 4},
                      {"vs_ddv_odstotek", 5}}),
              "K");
    device.MakeTable("artikli", {{{"ARTIKEL", "B2"}, {"NAZIV", "Sol"}, {"DAVEK", "8"}},
                                 {{"ARTIKEL", "A1"}, {"NAZIV", "Sir"}, {"DAVEK", "19"}}});
    device.MakeTable("splosni");
    auto line = [](const char* stevilka, const char* artikel, const char* kolicina) {
        return Row{{"STEVILKA", stevilka}, {"ARTIKEL", artikel}, {"KOLICINA", kolicina}};
    };
    // Sums per article across both tables with their signs: A1 is -1 + -2 = -3.000 and B2 is 2 +
    // 3.5 + 1 + 0.25 = 6.750. A1 prints first although artikli lists B2 first.
    device.MakeTable("vseb_arh", {line("1", "B2", "2"), line("2", "B2", "3.5"),
                                  line("3", "A1", "-1"), line("3", "B2", "1")});
    device.MakeTable("vsebdok", {line("4", "B2", "0.25"), line("4", "A1", "-2")});
    ASSERT_TRUE(Print([](print::CReportPrinter& p) { return PrintSalesByArticle(p); }));
    EXPECT_EQ(Printed(),
              "@A  7/ 3/2005|09:05:07\r\nL\r\n"
              "1|A1|-3.000 |Sir |19.00\r\n"
              "2|B2|6.750  |Sol |8.00 \r\n"
              "K");
    EXPECT_FALSE(AnyTempTableLeft());

    // C3 has no row in artikli, so the report fails with a message, and the temporary tables are
    // still gone afterwards.
    device.MakeTable("vsebdok", {line("4", "C3", "1")});
    device.messages().Clear();
    EXPECT_FALSE(Print([](print::CReportPrinter& p) { return PrintSalesByArticle(p); }));
    EXPECT_EQ(device.Texts().back(), "V dokumentu je artikel ki ga ni v artikli.dbf");
    EXPECT_FALSE(AnyTempTableLeft());
}

TEST_F(ReportsTest, DocumentListEndsWithTheOpenDocument) {
    Templates("dok", "D",
              Fields({{"vs_zap_st", 1}, {"vs_stevilka_dok", 2}, {"vs_naziv_kupca", 4},
                      {"vs_znesek", 5}}),
              "K");
    device.MakeTable("kupci", {{{"KUPEC", "K1"}, {"NAZIV_K1", "Lipa"}},
                               {{"KUPEC", "K2"}, {"NAZIV_K1", "Breg"}}});
    // Customer names come from kupci through KUPEC: K2 gives "Breg", K1 gives "Lipa".
    device.MakeTable("glavearh", {Header("R1", "1/3/2005", "1", "G", "K2"),
                                  Header("R2", "1/3/2005", "2.5", "G", "K1")});
    // The open document follows the archived ones, and its ZNESEK of 0 prints as 0.00.
    device.MakeTable("glavedok", {Header("R3", "7/3/2005", "0", "G", "K2")});
    ASSERT_TRUE(Print([](print::CReportPrinter& p) { return PrintDocumentList(p); }));
    EXPECT_EQ(Printed(),
              "@D  7/ 3/2005|09:05:07\r\nL\r\n"
              "1|R1|Breg|1.00 \r\n2|R2|Lipa|2.50 \r\n3|R3|Breg|0.00 \r\nK");

    // With an empty glavedok, only the archived rows remain before the footer.
    device.MakeTable("glavedok");
    ASSERT_TRUE(Print([](print::CReportPrinter& p) { return PrintDocumentList(p); }));
    EXPECT_EQ(Printed(),
              "@D  7/ 3/2005|09:05:07\r\nL\r\n1|R1|Breg|1.00 \r\n2|R2|Lipa|2.50 \r\nK");
}

}  // namespace
}  // namespace vux::reports
