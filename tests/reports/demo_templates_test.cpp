// The demo device's templates print every document type, payment type and
// report within 48 columns, so a 48-column printer never wraps a word.
#include <filesystem>

#include "print/file_channel.h"
#include "report_fixture.h"
#include "reports/document_print.h"
#include "reports/reports.h"

namespace vux::reports {
namespace {

using Row = vux::testing::TestDevice::Row;

class DemoTemplatesTest : public testing::ReportTest {
  protected:
    DemoTemplatesTest() {
        // Every .html template in the demo folder is copied into the device's tisk folder,
        // replacing any template of the same name.
        const std::filesystem::path demo = std::filesystem::path(VUX_SOURCE_DIR) / "resources/demo/tisk";
        for (const auto& entry : std::filesystem::directory_iterator(demo)) {
            if (entry.path().extension() == ".html") {
                std::filesystem::copy_file(entry.path(),
                                           device.Host("/my documents/vux/tisk/" +
                                                       entry.path().filename().string()),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
        // The long names, address and article text push every field to its full width, so a
        // template that truncates nothing shows up as too wide.
        device.MakeTable("kupci", {{{"KUPEC", "000123"},
                                    {"NAZIV_K1", "Trgovina Lipa, Janez Kovac s.p."},
                                    {"NASLOV_K", "Dolga ulica 123, pri zeleznem mostu, vhod B"},
                                    {"KRAJ_K", "2000 Maribor"}, {"DAVCNA_ST", "12345678"},
                                    {"ROKPLACILA", "30"}}});
        device.MakeTable("artikli", {{{"ARTIKEL", "1000000000000042"},
                                      {"NAZIV", "Jogurt navadni 3,2 % m.m. 180 g, lonček"},
                                      {"MERA", "KOS"}, {"DAVEK", "8"}}});
        device.MakeTable("veterin");
        // The negative stock with decimals takes a sign and a fraction in the stock report.
        device.MakeTable("zaloga", {{{"ARTIKEL", "1000000000000042"}, {"ZALOGA", "-1234.5"},
                                     {"TRAJANJE", "31/12/2026"}}});
        device.MakeTable("splosni");
        device.MakeTable("glavedok");
    }
};

TEST_F(DemoTemplatesTest, EveryDocumentAndReportFitsFortyEightColumns) {
    std::vector<std::string> printed;
    // The loop covers four document types and three payment types, 12 archived documents, each
    // printed from its own header.
    for (const char* kratica : {"RAC", "VRA", "DOB", "PRE"}) {
        for (const char* tip : {"G", "F", "_"}) {
            Row header{{"STEVILKA", "25RAC0001234"}, {"KUPEC", "000123"}, {"KRATICA", kratica},
                       {"TIP_PLAC", tip}, {"DAT_VNOS", "27/11/2025"}, {"URA_VNOS", "16:45"},
                       {"DAT_IZPIS", "27/11/2025"}, {"URA_IZPIS", "16:46"}, {"ZNESEK", "-999999.99"}};
            // Both archive tables are rebuilt on each pass, so exactly one document with one line
            // exists.
            device.MakeTable("glavearh", {header});
            device.MakeTable("vseb_arh", {{{"STEVILKA", "25RAC0001234"}, {"KRATICA", kratica},
                                           {"ARTIKEL", "1000000000000042"}, {"KOLICINA", "-120"},
                                           {"CENA", "1234.56"}, {"RABAT", "12.5"},
                                           {"MARZA", "10"}, {"DAVEK", "8"}}});
            // Messages are cleared so a failing print reports only its own texts.
            device.messages().Clear();
            ASSERT_TRUE(Print([&](print::CReportPrinter& p) {
                return PrintArchivedDocument(p, "25RAC0001234", kratica);
            })) << kratica << tip << ": " << ::testing::PrintToString(device.Texts());
            // The type_payment label heads each printout, so an overwide line names its case; the
            // label itself is checked and is short.
            printed.push_back(std::string(kratica) + "_" + tip + "\n" + Printed());
        }
    }
    // An empty vsebdok is made before the four reports print to the printer.
    device.MakeTable("vsebdok");
    for (auto report : {PrintCashReport, PrintStockReport, PrintSalesByArticle, PrintDocumentList}) {
        ASSERT_TRUE(Print([&](print::CReportPrinter& p) { return report(p, Output::Printer); }));
        printed.push_back(Printed());
    }
    for (const std::string& out : printed) {
        size_t start = 0;
        while (start < out.size()) {
            // Lines are split at CRLF; the last piece, without one, runs to the end of the output.
            size_t end = out.find("\r\n", start);
            if (end == std::string::npos) end = out.size();
            std::string line = out.substr(start, end - start);
            // Printer commands take no column.
            for (const char* command : {"\x1b" "E", "\x1b" "F", "@"}) {
                // Every occurrence of each command is removed before the line is measured.
                for (size_t at; (at = line.find(command)) != std::string::npos;)
                    line.erase(at, std::string(command).size());
            }
            // <hr> and <hrb> fill the printer's whole line, whatever its width.
            const bool rule = !line.empty() && line.find_first_not_of(line[0]) == std::string::npos &&
                              (line[0] == '-' || line[0] == '=');
            if (!rule) {
                EXPECT_LE(line.size(), 48u) << "\"" << line << "\" in\n" << out;
            }
            // The two CRLF bytes are skipped; once past the end, the loop stops.
            start = end + 2;
        }
    }
}

}  // namespace
}  // namespace vux::reports
