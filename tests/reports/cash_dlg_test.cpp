// The dialog "Blagajna" run headless: the on-screen listing, printing, and
// the preview that prints nothing.
#include "reports/cash_dlg.h"

#include "print/file_channel.h"
#include "report_fixture.h"
#include "window/headless.h"
#include "window/scenario.h"
#include "window/step_driver.h"

namespace vux::reports {
namespace {

using Row = vux::testing::TestDevice::Row;
using Lines = std::vector<std::string>;

class CashDlgTest : public testing::ReportTest {
  protected:
    CashDlgTest() {
        // splosni ties menu PRN to type DOB and menu IZD to type RAC; the on-screen listing takes
        // its sales type from the IZD row.
        device.MakeTable("splosni", {{{"MENU", "PRN"}, {"KRATICA", "DOB"}},
                                     {{"MENU", "IZD"}, {"KRATICA", "RAC"}}});
        device.MakeTable("login", {{{"LOGIN", "ana"}, {"IME", "Ana"}}});
        device.MakeTable("vsebdok");
        // Every archived header shares the entry date and payment type G; only its number, type,
        // print date and amount vary.
        auto doc = [](const char* stevilka, const char* kratica, const char* izpis,
                      const char* znesek) {
            return Row{{"STEVILKA", stevilka}, {"KRATICA", kratica}, {"DAT_VNOS", "7/3/2005"},
                       {"DAT_IZPIS", izpis},   {"ZNESEK", znesek},   {"TIP_PLAC", "G"}};
        };
        // On screen only RAC documents count, and R2's empty and R4's blank print dates make them
        // unprinted. The total is therefore R1+R3+R5 = 10.50+2.25+0.25 = 13.00, over 5 documents
        // with 2 unprinted. X1 (RACX) and D1 (DOB) are left out.
        device.MakeTable("glavearh", {doc("R1", "RAC", "7/3/2005", "10.50"),
                                      doc("R2", "RAC", "", "99"),
                                      doc("X1", "RACX", "7/3/2005", "1000"),
                                      doc("R3", "RAC", "7/3/2005", "2.25"),
                                      doc("D1", "DOB", "7/3/2005", "500"),
                                      doc("R4", "RAC", " ", "99"),
                                      doc("R5", "RAC", "7/3/2005", "0.25")});
        // The line-values template prints the document number in 3 columns and the footer prints
        // the total in 8, as in "R1 " and "1711.00 ".
        const std::string names[5] = {"glava_blagajna.html", "glava2_blagajna.html",
                                      "vsebina_blagajna_labels.html",
                                      "vsebina_blagajna_values.html", "noga_blagajna.html"};
        const std::string texts[5] = {"<body><b>BLAGAJNA</b><br>", "<body>C<br>",
                                      "<body>L<br>",
                                      "<body>" + testing::Fields({{"vs_stevilka_dok", 3}}) + "<br>",
                                      "<body>" + testing::Fields({{"ng_skupaj", 8}}) + "<br>"};
        WriteTemplates(names, texts);
    }

    // Runs the dialog on a script; returns the run's failure ("" = none).
    std::string Run(const std::string& script) {
        window::StepDriver driver;
        window::HeadlessWindowSystem system(&driver);
        // A script that fails to load is returned as the failure before any window system is
        // installed.
        Status loaded = window::Scenario().Load(script, driver);
        if (!loaded.ok()) return loaded.message();
        // The headless system stands in for windows only during this one modal run.
        window::ScopedWindowSystem installed(system);
        system.RunModal(dialog);
        return system.failure();
    }
    // Reads the list control's items as the dialog left them after the run.
    Lines Listed() const { return dialog.form().Find(CCashDlg::IDC_LIST)->items; }

    CCashDlg dialog{"ana"};
};

TEST_F(CashDlgTest, OnScreenListingOfTheSalesTypeCountsTheUnprintedOnes) {
    ASSERT_EQ(Run("expect state \"Izpis na tiskalnik\" unchecked\npress \"Izracun\"\nclose\n"), "");
    EXPECT_EQ(Listed(), (Lines{"Zacetek..", "Tiskanje na zaslon", "Pregledujem dokumente..", "",
                               "R1          :      10.50", "R2           se ni stiskan..",
                               "R3          :       2.25", "R4           se ni stiskan..",
                               "R5          :       0.25", "--------------", "Skupno: 13.00",
                               "Skupno st.:5", "St.neizpisanih.:2", "", "Konec.."}));
    EXPECT_EQ(Printed(), "<none>");
}

TEST_F(CashDlgTest, OnScreenListingWithoutASalesTypeSaysSo) {
    // Without an IZD row in splosni no sales type can be found, so the dialog shows a message and
    // lists it after the opening lines.
    device.MakeTable("splosni", {{{"MENU", "PRN"}, {"KRATICA", "DOB"}}});
    ASSERT_EQ(Run("press \"Izracun\"\nexpect message \"V tabeli splosni povezave kratica-menu\"\n"
                  "close\n"),
              "");
    EXPECT_EQ(Listed().at(3), "V tabeli splosni povezave kratica-menu");
}

TEST_F(CashDlgTest, TickedBoxPrintsTheCashReport) {
    ASSERT_EQ(Run("press \"Izpis na tiskalnik\"\npress \"Izracun\"\n"
                  "expect message \"Prosim pripravi tiskalnik!\" answer ok\n"
                  "expect message \"Tiskanje koncano!\"\nclose\n"),
              "");
    // The expected printout lists all seven archived headers in table order and totals
    // 10.50+99+1000+2.25+500+99+0.25 = 1711.00. The template's <b> and </b> become the \x1bE and
    // \x1bF codes around BLAGAJNA.
    EXPECT_EQ(Listed(), (Lines{"Zacetek..", "Tiskanje na papir", "Cakaj..", "Konec.."}));
    EXPECT_EQ(Printed(), "@\x1b" "EBLAGAJNA\x1b" "F\r\nL\r\nR1 \r\nR2 \r\nX1 \r\nR3 \r\nD1 \r\n"
                         "R4 \r\nR5 \r\n1711.00 ");
}

TEST_F(CashDlgTest, PreviewShowsTheReportAndPrintsNothing) {
    // Preview opens CPreviewDlg, which the script closes with Zapri, and the file printer receives
    // nothing.
    ASSERT_EQ(Run("press \"Predogled\"\nexpect dialog CPreviewDlg\npress \"Zapri\"\nclose\n"), "");
    EXPECT_EQ(Printed(), "<none>");
}

}  // namespace
}  // namespace vux::reports
