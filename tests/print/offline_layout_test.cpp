// The demo printers and templates laid out offline, as vuxprint does.
#include "print/offline_layout.h"

#include <gtest/gtest.h>

#include <functional>

namespace vux::print {
namespace {

const std::filesystem::path kSource = VUX_SOURCE_DIR;
const std::filesystem::path kDemo = kSource / "resources/demo/tisk";
// Values file that supplies the placeholder values, such as gl_user, in every request here.
const std::filesystem::path kValues = kSource / "tests/print/data/racun_values.txt";

// Printer definitions come from the tiskalniki subdirectory and templates from the demo directory;
// `rows` says how many body rows to lay out.
OfflineLayoutRequest Request(const std::string& printer, const std::string& header,
                             const std::string& continuation, const std::string& labels,
                             const std::string& row, const std::string& footer, int rows) {
    OfflineLayoutRequest r;
    r.printer = kDemo / "tiskalniki" / printer;
    r.header = kDemo / header;
    r.continuation = kDemo / continuation;
    r.labels = kDemo / labels;
    r.row = kDemo / row;
    r.footer = kDemo / footer;
    r.values = kValues;
    r.rows = rows;
    return r;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search restarts one byte after each match, so overlapping matches count: "aa" in "aaa"
    // gives 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Forty rows are more than the first page of mobilni80 holds, so the layout has to continue onto a
// second page.
TEST(OfflineLayoutTest, DemoInvoiceRunsOntoAContinuationPage) {
    Result<std::string> out = LayOutOffline(
        Request("mobilni80.ini", "glava_IZD_G.html", "glava2_IZD_G.html", "vsebina_labels_IZD.html",
                "vsebina_values_IZD.html", "noga_IZD_G.html", 40));
    ASSERT_TRUE(out.ok()) << out.status().message();
    const std::string& bytes = *out;
    EXPECT_EQ(bytes.substr(0, 5), "\x1b@\x1bt\x12") << "the definition's init first";
    // The continuation text, followed by CR and form feed, ends page 1.
    const size_t continued = bytes.find("Nadaljevanje na naslednji strani\r\x0c");
    ASSERT_NE(continued, std::string::npos);
    EXPECT_NE(bytes.find("Stran: 02", continued), std::string::npos);
    EXPECT_NE(bytes.find("Ana Novak"), std::string::npos) << "gl_user from the values file";
    // Row 40 is the last; finding it after the break shows that the rows which did not fit moved
    // to page 2.
    const size_t lastRow = bytes.find(" 40 1040");
    ASSERT_NE(lastRow, std::string::npos) << "the last row is printed";
    EXPECT_GT(lastRow, continued) << "the last row after the page break";
    // Only two form feeds: one that ends page 1 and the one that ends the output.
    EXPECT_EQ(Count(bytes, "\x0c"), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\x0c");
    // The marker text appears where a placeholder has no value, so zero means every placeholder
    // was filled.
    EXPECT_EQ(Count(bytes, "Ni definirano"), 0u) << "every placeholder of the demo has a value";
    // No field runs past the 76 columns and wraps a lone blank onto a line.
    EXPECT_EQ(bytes.find("\r\n \r\n"), std::string::npos);
}

TEST(OfflineLayoutTest, EveryDemoTemplateSetLaysOut) {
    const char* reports[] = {"blagajna", "zaloga", "art", "dok"};
    for (const std::string r : reports) {
        Result<std::string> out =
            LayOutOffline(Request("datoteka.ini", "glava_" + r + ".html", "glava2_" + r + ".html",
                                  "vsebina_" + r + "_labels.html", "vsebina_" + r + "_values.html",
                                  "noga_" + r + ".html", 100));
        ASSERT_TRUE(out.ok()) << r << ": " << out.status().message();
        // With 100 rows, exactly one "Stran: 02" means each report spans exactly two pages.
        EXPECT_EQ(Count(*out, "Stran: 02"), 1u) << r;
    }
    for (const std::string p : {"G", "F", "_"}) {
        Result<std::string> out = LayOutOffline(Request(
            "datoteka.ini", "glava_IZD_" + p + ".html", "glava2_IZD_" + p + ".html",
            "vsebina_labels_IZD.html", "vsebina_values_IZD.html", "noga_IZD_" + p + ".html", 1));
        ASSERT_TRUE(out.ok()) << p;
        // No ESC byte appears anywhere in datoteka.ini's output, whichever of the three template
        // variants is used.
        EXPECT_EQ(out->find('\x1b'), std::string::npos) << "the file printer sends no escapes";
    }
}

TEST(OfflineLayoutTest, BadInputGivesAClearMessage) {
    OfflineLayoutRequest good =
        Request("datoteka.ini", "glava_dok.html", "glava2_dok.html", "vsebina_dok_labels.html",
                "vsebina_dok_values.html", "noga_dok.html", 1);
    struct Case {
        std::function<void(OfflineLayoutRequest&)> change;
        std::string message;
    };
    const Case cases[] = {
        {[](OfflineLayoutRequest& r) { r.printer = "/no/such.ini"; },
         "Ne morem odpreti datoteke tiskalnika"},
        {[](OfflineLayoutRequest& r) { r.printer = kDemo / "glava_dok.html"; },
         "V datoteki tiskalnika ni definiran inicializacijski niz"},
        {[](OfflineLayoutRequest& r) { r.row = "/no/row.html"; },
         "Ne morem odpreti datoteke /no/row.html"},
        {[](OfflineLayoutRequest& r) { r.values = "/no/values.txt"; }, "values file"},
        {[](OfflineLayoutRequest& r) { r.values = kDemo / "glava_dok.html"; }, "line 1"},
        {[](OfflineLayoutRequest& r) { r.rows = -1; }, "negative"},
    };
    for (const Case& c : cases) {
        // A fresh copy of the valid request for each case, so the changes never add up.
        OfflineLayoutRequest request = good;
        c.change(request);
        Result<std::string> out = LayOutOffline(request);
        ASSERT_FALSE(out.ok()) << c.message;
        // Only a substring of the message is required, so wording around it may change.
        EXPECT_NE(out.status().message().find(c.message), std::string::npos)
            << out.status().message();
    }
}

TEST(OfflineLayoutTest, ReadableFormNamesControlBytesAndMarksPages) {
    // The explicit length 10 keeps the embedded NUL, which a plain C string would cut off at. Each
    // LF and each FF also start a new output line, and each FF adds a page marker numbered from 1.
    EXPECT_EQ(ShowReadable(std::string("\x1b@a\0\r\nb\x7f\r\x0c", 10)),
              "<ESC>@a<NUL><CR><LF>\nb<DEL><CR><FF>\n======== end of page 1 ========\n");
}

}  // namespace
}  // namespace vux::print
