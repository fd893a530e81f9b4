// Printing the open and archived documents, checked through the bytes of
// the file printer.
#include "reports/document_print.h"

#include "platform/faulty_file_system.h"
#include "print/file_channel.h"
#include "report_fixture.h"

namespace vux::reports {
namespace {

using testing::Fields;

// Customer K1 has a 15-day term and a blank payer; of the two articles only A2 has a veterinary
// certificate. The IZD templates print fixed-width fields joined by '|', text left-aligned and
// numbers right-aligned (" 15").
class DocumentPrintTest : public testing::ReportTest {
  protected:
    DocumentPrintTest() {
        device.MakeTable("kupci", {{{"KUPEC", "K1"}, {"NAZIV_K1", "Trgovina Lipa"},
                                    {"ROKPLACILA", "15"}, {"PLACNIK", ""}}});
        device.MakeTable("artikli", {{{"ARTIKEL", "A1"}, {"NAZIV", "Mleko 1l"}, {"MERA", "KOS"}},
                                     {{"ARTIKEL", "A2"}, {"NAZIV", "Jogurt"}, {"MERA", "KOS"}}});
        device.MakeTable("veterin", {{{"ARTIKEL", "A2"}, {"VELJAVNOST", "31/12/2026"},
                                      {"POTRDILO", "VET-7"}}});
        device.MakeTable("glavearh");
        device.MakeTable("vseb_arh");
        // The header's fields are number 6, customer code 3, name 13, term 3, branch code 3 and
        // branch name 13.
        WriteTemplate("glava_IZD_G.html",
                      "<body>H " +
                          Fields({{"gl_stevilka_dok", 6}, {"gl_sifra_kupca", 3},
                                  {"gl_naziv_kupca", 13}, {"gl_rok_placila", 3},
                                  {"gl_sifra_poslovalnice", 3}, {"gl_naziv_poslovalnice", 13}}) +
                          "<br>");
        WriteTemplate("glava2_IZD_G.html", "<body>C<br>");
        WriteTemplate("vsebina_labels_IZD.html", "<body>L<br>");
        // Each document line prints two rows: identity and certificate first, then nine amounts.
        WriteTemplate("vsebina_values_IZD.html",
                      "<body>" +
                          Fields({{"vs_zap_st", 1}, {"vs_sifra", 2}, {"vs_naziv", 6},
                                  {"vs_st_vet_potrdila", 5},
                                  {"vs_dat_veljavnosti_vet_potrdila", 10}}) +
                          "<br>" +
                          Fields({{"vs_vrednost_brez_ddv", 5}, {"vs_marza_na_enoto", 4},
                                  {"vs_marza_znesek", 4}, {"vs_mpc_brez_ddv", 5},
                                  {"vs_mpc_z_ddv", 5}, {"vs_ddv_na_enoto", 4},
                                  {"vs_maloprodajna_vrednost_brez_ddv", 5},
                                  {"vs_maloprodajna_vrednost_z_ddv", 5}, {"vs_ddv_znesek", 4}}) +
                          "<br>");
        WriteTemplate("noga_IZD_G.html",
                      "<body>F " +
                          Fields({{"ng_ddv_8%_osnova", 5}, {"ng_ddv_19%_osnova", 5},
                                  {"ng_ddv_8%_znesek_davka", 5}, {"ng_ddv_19%_znesek_davka", 5},
                                  {"ng_ddv_skupaj", 5}, {"ng_skupni_znesek_brez_ddv", 5},
                                  {"ng_skupni_znesek_brez_ddv_z_rabatom", 5},
                                  {"ng_rabat_skupaj", 5}, {"ng_skupni_znesek_z_ddv", 5}}) +
                          "<br>");
    }

    // The open document 25-7 of type IZD paid "G" with the given lines.
    void OpenDocument(const std::vector<vux::testing::TestDevice::Row>& lines,
                      const std::string& kupec = "K1") {
        // Replaces glavedok with the single header 25-7 and vsebdok with exactly the given lines.
        device.MakeTable("glavedok", {{{"STEVILKA", "25-7"}, {"KUPEC", kupec},
                                       {"KRATICA", "IZD"}, {"TIP_PLAC", "G"}}});
        device.MakeTable("vsebdok", lines);
    }

    // The arguments are article, price, quantity, discount %, margin % and VAT %.
    static vux::testing::TestDevice::Row Line(const char* artikel, const char* c, const char* q,
                                              const char* r, const char* m, const char* d) {
        return {{"STEVILKA", "25-7"}, {"KRATICA", "IZD"}, {"ARTIKEL", artikel}, {"CENA", c},
                {"KOLICINA", q},      {"RABAT", r},       {"MARZA", m},       {"DAVEK", d}};
    }
};

// For A1 at price 10, quantity 2, discount 10, margin 20 and VAT 19, the margin is 2.00 a unit and
// 4.00 in all, and the value without VAT is (10+2)×2 = 24.00. The retail price without VAT is
// 12×0.9 = 10.80 and with VAT 10.80×1.19 = 12.852, printed 12.85. For 2 units that gives 21.60 and
// 25.70, with 4.10 VAT. "Mleko 1l" is cut to 6 columns, and the certificate fields stay blank.
const char kWorkedExampleRow[] =
    "1|A1|Mleko |     |          \r\n"
    "24.00|2.00|4.00|10.80|12.85|2.05|21.60|25.70|4.10\r\n";

TEST_F(DocumentPrintTest, InvoicePaidCashPrintsTheWorkedExampleWithItsOwnTemplates) {
    // KRATICA is stored "IZD  " and TIP_PLAC "G": glava_IZD_G.html and the others.
    OpenDocument({Line("A1", "10.00", "2", "10", "20", "19")});
    EXPECT_TRUE(Print([](print::CReportPrinter& p) { return PrintOpenDocument(p); }));
    // In the footer the 19% base is 21.60 and its tax 4.10. The discount total 2.40 is 24.00 −
    // 21.60, and the last row ends without CRLF.
    EXPECT_EQ(Printed(), std::string("@H 25-7  |K1 |Trgovina Lipa| 15|   |             \r\n"
                                     "L\r\n") +
                             kWorkedExampleRow +
                             "F 0.00 |21.60|0.00 |4.10 |4.10 |24.00|21.60|2.40 |25.70");
    EXPECT_EQ(device.Texts(),
              (std::vector<std::string>{"Prosim pripravi tiskalnik!", "Tiskanje koncano!"}));
    // The scratch tables made for printing are gone afterwards.
    EXPECT_FALSE(AnyTempTableLeft());
}

TEST_F(DocumentPrintTest, APreviewPastThePrintoutBoundIsRefusedAsAPrintIs) {
    // One row of 2,000 fields of 10,000 characters: past the 16 MiB bound.
    std::string row = "<body>";
    // The row has 2,000 × 10,000 = 20,000,000 characters, above the 16,777,216 of 16 MiB.
    for (int i = 0; i < 2000; ++i) row += "<a href=\"vs_naziv\"></a len=10000>";
    WriteTemplate("vsebina_values_IZD.html", row + "<br>");
    OpenDocument({Line("A1", "10.00", "2", "10", "20", "19")});
    EXPECT_FALSE(Print([](print::CReportPrinter& p) { return PrintOpenDocument(p, Output::Preview); }));
    EXPECT_EQ(device.Texts().back(), print::kPrintoutTooLarge);
    EXPECT_FALSE(AnyTempTableLeft());
}

TEST_F(DocumentPrintTest, RateOfEightAndAHalfAddsToNoVatBaseButToEveryTotal) {
    OpenDocument({Line("A1", "10.00", "1", "0", "0", "8.5"), Line("A2", "10.00", "1", "0", "0", "8")});
    ASSERT_TRUE(Print([](print::CReportPrinter& p) { return PrintOpenDocument(p); }));
    const std::string out = Printed();
    // A1 at 8.5% enters neither VAT base, nor the 0.80 tax of A2 at 8%, nor the VAT total. It
    // still enters both totals without VAT (20.00) and the total with VAT, 10.85 + 10.80 = 21.65.
    EXPECT_EQ(out.substr(out.rfind("F ")),
              "F 10.00|0.00 |0.80 |0.00 |0.80 |20.00|20.00|0.00 |21.65");
}

TEST_F(DocumentPrintTest, CertificateOfTheArticleOrASingleBlank) {
    OpenDocument({Line("A1", "1", "1", "0", "0", "0"), Line("A2", "1", "1", "0", "0", "0")});
    ASSERT_TRUE(Print([](print::CReportPrinter& p) { return PrintOpenDocument(p); }));
    const std::string out = Printed();
    // A1 has no veterin row, so both certificate fields are blanks of 5 and 10 columns; A2 prints
    // VET-7 and its validity date.
    EXPECT_NE(out.find("1|A1|Mleko |     |          \r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("2|A2|Jogurt|VET-7|31/12/2026\r\n"), std::string::npos) << out;
}

TEST_F(DocumentPrintTest, CustomerOrPayerWithBranch) {
    struct Case {
        const char* name;
        const char* placnik;
        const char* header;
    };
    // A blank, own or unknown payer prints K2 itself with the branch fields blank. Payer K1 prints
    // K1 as customer, with its term of 15, and K2 as the branch.
    const Case cases[] = {
        {"blank_payer", "", "@H 25-7  |K2 |Kmetija Breg | 30|   |             "},
        {"own_payer", "K2", "@H 25-7  |K2 |Kmetija Breg | 30|   |             "},
        {"unknown_payer", "K9", "@H 25-7  |K2 |Kmetija Breg | 30|   |             "},
        {"payer_is_k1", "K1", "@H 25-7  |K1 |Trgovina Lipa| 15|K2 |Kmetija Breg "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // kupci is rebuilt for each case, so only that case's PLACNIK applies.
        device.MakeTable("kupci", {{{"KUPEC", "K1"}, {"NAZIV_K1", "Trgovina Lipa"},
                                    {"ROKPLACILA", "15"}},
                                   {{"KUPEC", "K2"}, {"NAZIV_K1", "Kmetija Breg"},
                                    {"ROKPLACILA", "30"}, {"PLACNIK", c.placnik}}});
        OpenDocument({Line("A1", "1", "1", "0", "0", "0")}, "K2");
        ASSERT_TRUE(Print([](print::CReportPrinter& p) { return PrintOpenDocument(p); }));
        const std::string out = Printed();
        EXPECT_EQ(out.substr(0, out.find("\r\n")), c.header);
    }
}

TEST_F(DocumentPrintTest, ArchivedDocumentIsChosenByItsWholeNumberAndType) {
    // PT10042 begins with PT1004, and one PT1004 is of type IZDX, so only a match on the whole
    // number and type picks the third header.
    device.MakeTable("glavearh", {{{"STEVILKA", "PT10042"}, {"KUPEC", "K1"}, {"KRATICA", "IZD"},
                                   {"TIP_PLAC", "G"}},
                                  {{"STEVILKA", "PT1004"}, {"KUPEC", "K1"}, {"KRATICA", "IZDX"},
                                   {"TIP_PLAC", "G"}},
                                  {{"STEVILKA", "PT1004"}, {"KUPEC", "K1"}, {"KRATICA", "IZD"},
                                   {"TIP_PLAC", "G"}}});
    auto line = [](const char* stevilka, const char* kratica, const char* artikel) {
        return vux::testing::TestDevice::Row{{"STEVILKA", stevilka}, {"KRATICA", kratica},
                                             {"ARTIKEL", artikel}, {"KOLICINA", "1"},
                                             {"CENA", "1"}};
    };
    device.MakeTable("vseb_arh", {line("PT10042", "IZD", "A2"), line("PT1004", "IZDX", "A2"),
                                  line("PT1004", "IZD", "A1")});
    const auto before = device.Rows("glavearh");
    ASSERT_TRUE(Print([](print::CReportPrinter& p) {
        // The leading space of the number and the trailing space of the type still find PT1004 of
        // type IZD.
        return PrintArchivedDocument(p, " PT1004", "IZD ");
    }));
    const std::string out = Printed();
    EXPECT_EQ(out.substr(0, 9), "@H PT1004");
    EXPECT_NE(out.find("L\r\n1|A1|"), std::string::npos) << out;
    // The document has one line, so any "2|" would come from another document.
    EXPECT_EQ(out.find("2|"), std::string::npos) << "another document's line printed:\n" << out;
    EXPECT_EQ(device.Rows("glavearh"), before);
    EXPECT_FALSE(AnyTempTableLeft());

    device.messages().Clear();
    EXPECT_FALSE(Print([](print::CReportPrinter& p) {
        // PT100 is only a prefix of stored numbers, so no header is found.
        return PrintArchivedDocument(p, "PT100", "IZD");
    }));
    EXPECT_EQ(device.Texts(), std::vector<std::string>{"Ne najdem glave zahtevanega dokumenta"});
    EXPECT_FALSE(AnyTempTableLeft());
}

TEST_F(DocumentPrintTest, FailedPrintSendsNothingAndLeavesEveryTableAsItWas) {
    struct Case {
        const char* name;
        const char* kupec;
        const char* artikel;
        bool withLines;
        const char* message;
    };
    // Each case fails after the printer prompt: a customer missing from kupci, an article missing
    // from artikli, or a header without lines.
    const Case cases[] = {
        {"unknown_customer", "K77", "A1", true,
         "V glavi je podana sifra kupca ki je ni v kupci.dbf"},
        {"unknown_article", "K1", "A1X", true, "Napaka v datoteki vsebtmp.dbf\n Artikel ne obstaja"},
        {"no_lines", "K1", "A1", false, "Ta dokument nima vnosov!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.messages().Clear();
        std::filesystem::remove(print::CFileChannel::OutputPath());
        std::vector<vux::testing::TestDevice::Row> lines;
        if (c.withLines) lines.push_back(Line(c.artikel, "1", "1", "0", "0", "0"));
        OpenDocument(lines, c.kupec);
        // zaloga is rebuilt with stock 5 for A1, so each case can check that a failed print
        // changes no stock.
        device.MakeTable("zaloga", {{{"ARTIKEL", "A1"}, {"ZALOGA", "5"}}});
        const auto header = device.Rows("glavedok");
        const auto body = device.Rows("vsebdok");
        EXPECT_FALSE(Print([](print::CReportPrinter& p) { return PrintOpenDocument(p); }));
        EXPECT_EQ(device.Texts(),
                  (std::vector<std::string>{"Prosim pripravi tiskalnik!", c.message}));
        EXPECT_EQ(Printed(), "<none>");
        EXPECT_FALSE(AnyTempTableLeft());
        EXPECT_EQ(device.Rows("glavedok"), header);
        EXPECT_EQ(device.Rows("vsebdok"), body);
        // Rows shows the stock with three decimals and an empty last field.
        EXPECT_EQ(device.Rows("zaloga"), std::vector<std::string>{"A1|5.000|"});
    }
}

// A disk on which one scratch table cannot be removed: it stays whole with
// its index (the next print replaces it), never a table without the index
// it names; the others go.
TEST_F(DocumentPrintTest, AScratchTableThatCannotGoStaysWhole) {
    // The disk refuses to remove glavatmp.dbf and passes every other removal on to the real disk.
    class HeldTable : public io::FaultyFileSystem {
      public:
        HeldTable() : io::FaultyFileSystem(io::DiskFileSystem()) {}
        Status Remove(const std::filesystem::path& path) override {
            if (path.filename() == "glavatmp.dbf") return Status::IoError("held");
            return io::FaultyFileSystem::Remove(path);
        }
    } disk;
    OpenDocument({Line("A1", "1", "1", "0", "0", "0")});
    // Copies of glavedok and vsebdok, each .dbf with its .cdx, become the scratch tables glavatmp
    // and vsebtmp.
    for (const char* from : {"glavedok", "vsebdok"}) {
        for (const char* extension : {".dbf", ".cdx"}) {
            const std::string to = std::string(from[0] == 'g' ? "glavatmp" : "vsebtmp") + extension;
            std::filesystem::copy_file(device.DataFolder() / (std::string(from) + extension),
                                       device.DataFolder() / to);
        }
    }
    {
        io::ScopedFileSystem scoped(disk);
        // Because glavatmp.dbf cannot go, its .cdx is kept with it, while both vsebtmp files are
        // removed.
        ClearPrintTempTables();
    }
    EXPECT_TRUE(std::filesystem::exists(device.DataFolder() / "glavatmp.dbf"));
    EXPECT_TRUE(std::filesystem::exists(device.DataFolder() / "glavatmp.cdx"));
    EXPECT_FALSE(std::filesystem::exists(device.DataFolder() / "vsebtmp.dbf"));
    EXPECT_FALSE(std::filesystem::exists(device.DataFolder() / "vsebtmp.cdx"));
}

TEST_F(DocumentPrintTest, TableValuesCannotCommandThePrinterNorChooseATemplate) {
    // The name holds ESC, E, CR and LF. Each control byte prints as a space, giving "Lipa E
    // d.o.o", which is exactly the field's 13 columns.
    device.MakeTable("kupci", {{{"KUPEC", "K1"}, {"NAZIV_K1", "Lipa\x1b" "E\r\nd.o.o."}}});
    OpenDocument({Line("A1", "1", "1", "0", "0", "0")});
    WriteTemplate("glava_IZD_G.html",
                  "<body><b>" + Fields({{"gl_naziv_kupca", 13}}) + "</b><br>");
    ASSERT_TRUE(Print([](print::CReportPrinter& p) { return PrintOpenDocument(p); }));
    const std::string out = Printed();
    // Only the template's <b> and </b> command the printer.
    EXPECT_EQ(out.substr(0, out.find("\r\n")), "@\x1b" "ELipa E  d.o.o\x1b" "F");

    // The template file name is built from KRATICA and TIP_PLAC, so "../x" gives
    // glava_../x_G.html, which is not found, and the print fails with that path.
    device.MakeTable("glavedok", {{{"STEVILKA", "1"}, {"KUPEC", "K1"}, {"KRATICA", "../x"},
                                   {"TIP_PLAC", "G"}}});
    device.messages().Clear();
    EXPECT_FALSE(Print([](print::CReportPrinter& p) { return PrintOpenDocument(p); }));
    EXPECT_EQ(device.Texts().back(),
              "Ne morem odpreti datoteke /my documents/vux/tisk/glava_../x_G.html");
    EXPECT_FALSE(AnyTempTableLeft());
}

TEST_F(DocumentPrintTest, PreviewLaysOutTheSamePrintoutAndSendsNothing) {
    OpenDocument({Line("A1", "10.00", "2", "10", "20", "19")});
    std::string laidOut;
    ASSERT_TRUE(Print([&](print::CReportPrinter& p) {
        const bool ok = PrintOpenDocument(p, Output::Preview);
        // The laid-out page bytes are read inside the callback, while the job still exists.
        laidOut = p.job().page().bytes();
        return ok;
    }));
    EXPECT_EQ(Printed(), "<none>");
    EXPECT_NE(laidOut.find(kWorkedExampleRow), std::string::npos);
    // A preview still asks for the printer but never reports that printing has finished.
    EXPECT_EQ(device.Texts(), std::vector<std::string>{"Prosim pripravi tiskalnik!"});
    EXPECT_FALSE(AnyTempTableLeft());
}

}  // namespace
}  // namespace vux::reports
