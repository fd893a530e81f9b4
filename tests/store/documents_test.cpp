/*
 * Tests finishing and cancelling the document that the OpenDocument fixture opens with OpenDoc, by
 * comparing the rows left in each table. Finishing copies the header from glavedok to glavearh and
 * the lines from vsebdok to vseb_arh, empties both working tables, releases the lock and advances
 * the type's counter in splosni. A receipt also moves zaloga by the V_ZALOGO sign of the
 * document's own type and empties prenos. Cancelling empties the working tables without archiving
 * or counting, and cancelling a sale gives stock back. A missing table or a counter that cannot
 * advance brings a message and no change, except a missing prenos, which is reported after the
 * document is finished.
 */
#include "store/documents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "open_document_fixture.h"
#include "store/data_table.h"
#include "store/paths.h"
#include "state/settings.h"
#include "store/transfer_lock.h"
#include "support/test_device.h"

namespace vux::store {
namespace {

namespace fs = std::filesystem;
using vux::testing::TestDevice;

TEST_F(OpenDocument, GetOpenDocument) {
    // Both outputs start non-empty so the test sees that a call with no document open clears them;
    // that call returns true.
    std::string kratica = "x", menu = "x";
    EXPECT_TRUE(GetOpenDocument(kratica, menu));
    EXPECT_EQ(kratica, "");
    EXPECT_EQ(menu, "");
    OpenDoc("RAC", "05RAC000124");
    // With a document open the result is false, and the outputs hold its type and menu: IZD for
    // RAC.
    EXPECT_FALSE(GetOpenDocument(kratica, menu));
    EXPECT_EQ(kratica, "RAC");
    EXPECT_EQ(menu, "IZD");
    // A type longer than the header field is stored cut.
    OpenDoc("PREVZEM", "05PREVZ0042");
    EXPECT_FALSE(GetOpenDocument(kratica, menu));
    EXPECT_EQ(kratica, "PREVZ");
    EXPECT_TRUE(device.Texts().empty());
}

TEST_F(OpenDocument, GetOpenDocumentWithoutTable) {
    fs::remove(device.DataFolder() / "glavedok.dbf");
    std::string kratica = "RAC", menu = "IZD";  // left from an earlier call
    // A missing glavedok also returns false, and the values left from the earlier call are cleared
    // rather than kept.
    EXPECT_FALSE(GetOpenDocument(kratica, menu));
    EXPECT_EQ(kratica, "");
    EXPECT_EQ(menu, "");
}

TEST_F(OpenDocument, FinishSalesDocumentArchivesFieldByField) {
    OpenDoc("RAC", "05RAC000124");
    ASSERT_TRUE(FinishDocument());
    // The new header and lines are appended after the archive's existing 05RAC000122 rows, with
    // every field copied.
    EXPECT_EQ(device.Rows("glavearh"),
              (std::vector<std::string>{"05RAC000122|K1|||||||",
                                        "05RAC000124|K7|3/4/2025|9:5|3/4/2025|9:7|RAC|123.45|G"}));
    EXPECT_EQ(device.Rows("vseb_arh"),
              (std::vector<std::string>{"05RAC000122||100|||||||",
                                        "05RAC000124|RAC|100|2.000|10.50|5.00|12.50|13.99|22.00|1",
                                        "05RAC000124|RAC|200|5.000|1.00|0.00|0.00|0.00|9.50|2"}));
    EXPECT_EQ(device.RecordCount("glavedok"), 0u);
    EXPECT_EQ(device.RecordCount("vsebdok"), 0u);
    // Sales lines moved stock when entered; finishing leaves it and prenos.
    EXPECT_EQ(device.Rows("zaloga"), (std::vector<std::string>{"100|2.000|", "1000|9.000|"}));
    EXPECT_EQ(device.Rows("prenos"), std::vector<std::string>{"100|2.000"});
    EXPECT_FALSE(Locked());
    // The stored counter is now 000124, the number of this document, so the next proposal is
    // 000125.
    EXPECT_EQ(NextDocumentNumber("IZD", "RAC"), "000125");
    EXPECT_TRUE(device.Texts().empty());
}

TEST_F(OpenDocument, FinishReceiptMovesStockAndEmptiesPrenos) {
    OpenDoc("PREVZEM", "05PREVZ0042");
    ASSERT_TRUE(FinishReceivingDocument());
    // Stock rises: 100 goes from 2 to 4, and 200, which had no row, gets one holding 5.
    EXPECT_EQ(device.Rows("zaloga"),
              (std::vector<std::string>{"100|4.000|", "1000|9.000|", "200|5.000|"}));
    EXPECT_EQ(device.RecordCount("prenos"), 0u);
    EXPECT_EQ(device.Rows("vseb_arh").size(), 3u);
    EXPECT_EQ(device.RecordCount("vsebdok"), 0u);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(NextDocumentNumber("PRE", "PREVZEM"), "0043");
    EXPECT_TRUE(device.Texts().empty());
}

TEST_F(OpenDocument, ReceiptWithoutStockTableChangesNothing) {
    OpenDoc("PREVZEM", "05PREVZ0042");
    fs::remove(device.DataFolder() / "zaloga.dbf");
    // Without zaloga nothing at all changes: the archive, the working tables, prenos, the lock and
    // the counter stay as they were.
    EXPECT_FALSE(FinishReceivingDocument());
    EXPECT_EQ(device.Texts(), std::vector<std::string>{"Ne morem odpreti tabele zaloga"});
    EXPECT_EQ(device.Rows("glavearh").size(), 1u);
    EXPECT_EQ(device.Rows("vseb_arh").size(), 1u);
    EXPECT_EQ(device.Rows("glavedok").size(), 1u);
    EXPECT_EQ(device.Rows("vsebdok").size(), 2u);
    EXPECT_EQ(device.RecordCount("prenos"), 1u);
    EXPECT_TRUE(Locked());
    EXPECT_EQ(NextDocumentNumber("PRE", "PREVZEM"), "0042");
}

// Finishing a receipt moves stock by its type's sign; lines without a
// quantity move nothing and make no row; a stock value that cannot be stored
// takes the whole receipt back, rows it made included.
TEST_F(OpenDocument, ReceiptStockByTheTypesSign) {
    struct Case {
        const char* sign;                  // V_ZALOGO of the receipt's type
        std::vector<TestDevice::Row> stock;  // zaloga before
        bool finished;
        std::vector<std::string> after;    // zaloga after
    };
    // With 2 in stock and lines moving 100 by 2 and 200 by 5, "+" gives 4 and 5 and "-" gives 0
    // and -5. In the last case 999998 + 5 = 1000003.000 needs 11 characters, one more than N10.3
    // allows.
    const Case cases[] = {
        {"+", {{{"ARTIKEL", "100"}, {"ZALOGA", "2"}}}, true, {"100|4.000|", "200|5.000|"}},
        {"-", {{{"ARTIKEL", "100"}, {"ZALOGA", "2"}}}, true, {"100|0.000|", "200|-5.000|"}},
        // "0": rows are made all the same, holding 0.
        {"0", {{{"ARTIKEL", "100"}, {"ZALOGA", "2"}}}, true, {"100|2.000|", "200|0.000|"}},
        // 999998 + 5 does not fit ZALOGA (N10.3): row 100, made for the
        // first line, goes again with everything else.
        {"+", {{{"ARTIKEL", "200"}, {"ZALOGA", "999998"}}}, false, {"200|999998.000|"}},
    };
    for (const Case& c : cases) {
        // SetUp is called again by hand so each case starts from a freshly prepared device and a
        // newly opened receipt.
        SetUp();
        OpenDoc("PREVZEM", "05PREVZ0042");
        // splosni is replaced by a single PREVZEM row, so the sign under test is the only one the
        // finish can find.
        device.MakeTable("splosni", {{{"MENU", "PRE"},
                                      {"KRATICA", "PREVZEM"},
                                      {"STEVILKA", "0041"},
                                      {"V_ZALOGO", c.sign}}});
        device.MakeTable("zaloga", c.stock);
        // A third line without a quantity, of an article without a row.
        {
            auto vsebdok = DataTable::Open(TablePath("vsebdok"));
            ASSERT_TRUE(vsebdok.ok());
            // The lambda fills the new record and returns the first failing status, so ARTIKEL is
            // set only if STEVILKA was.
            ASSERT_TRUE(vsebdok->AppendWhole([](DataTable& l) {
                                   Status s = l.SetText("STEVILKA", "05PREVZ0042");
                                   return s.ok() ? l.SetText("ARTIKEL", "300") : s;
                               }).ok());
            ASSERT_TRUE(vsebdok->Close().ok());
        }
        device.messages().Clear();
        EXPECT_EQ(FinishReceivingDocument(), c.finished) << c.sign;
        EXPECT_EQ(device.Rows("zaloga"), c.after) << c.sign;
        EXPECT_EQ(device.Rows("glavearh").size(), c.finished ? 2u : 1u) << c.sign;
        // Four archived lines: the earlier one plus all three of the document, so the line without
        // a quantity is archived even though it makes no zaloga row.
        EXPECT_EQ(device.Rows("vseb_arh").size(), c.finished ? 4u : 1u) << c.sign;
        EXPECT_EQ(device.RecordCount("vsebdok"), c.finished ? 0u : 3u) << c.sign;
        EXPECT_EQ(Locked(), !c.finished) << c.sign;
        EXPECT_EQ(device.Texts().empty(), c.finished) << c.sign;
        // The intent record dokument.int is gone afterwards, whether the finish succeeded or was
        // taken back.
        EXPECT_FALSE(fs::exists(device.DataFolder() / "dokument.int")) << c.sign;
    }
}

// The open document's own type is counted and gives the sign, whatever
// type was loaded last, also none at all (the transfer finishes without
// loading one); a splosni row without KRATICA is never touched.
TEST_F(OpenDocument, FinishUsesTheOpenDocumentsOwnType) {
    struct Case {
        const char* loaded;  // the type in CurrentDocType; "" none
    };
    for (const Case& c : {Case{""}, Case{"RAC"}}) {
        SetUp();
        device.MakeTable("splosni", {{{"MENU", "IZD"}, {"KRATICA", ""}, {"STEVILKA", "000007"}},
                                     {{"MENU", "IZD"},
                                      {"KRATICA", "RAC"},
                                      {"STEVILKA", "000123"},
                                      {"V_ZALOGO", "-"}},
                                     {{"MENU", "PRE"},
                                      {"KRATICA", "PREVZEM"},
                                      {"STEVILKA", "0041"},
                                      {"V_ZALOGO", "+"}}});
        OpenDoc("PREVZEM", "05PREVZ0042");
        // Cleared after OpenDoc so any type loaded while opening cannot give the sign; the loop
        // then tries no type and RAC, whose "-" would lower stock.
        CurrentDocType() = DocumentType{};
        if (*c.loaded) ASSERT_TRUE(LoadDocumentType(c.loaded));
        EXPECT_TRUE(FinishReceivingDocument()) << c.loaded;
        // Only the PREVZEM counter moves, from 0041 to 0042; the RAC row and the row with an empty
        // KRATICA keep their numbers.
        EXPECT_EQ(device.Rows("splosni"),
                  (std::vector<std::string>{"IZD|||000007|||||", "IZD|RAC||000123||-|||",
                                            "PRE|PREVZEM||0042||+|||"}))
            << c.loaded;
        EXPECT_EQ(device.Rows("zaloga"),
                  (std::vector<std::string>{"100|4.000|", "1000|9.000|", "200|5.000|"}))
            << c.loaded;
        EXPECT_TRUE(device.Texts().empty()) << c.loaded;
    }
}

TEST_F(OpenDocument, ReceiptWithoutPrenosEndsTheDocumentAndSaysSo) {
    OpenDoc("PREVZEM", "05PREVZ0042");
    fs::remove(device.DataFolder() / "prenos.dbf");
    // Finished, but not done: the host's goods could not be removed.
    EXPECT_FALSE(FinishReceivingDocument());
    EXPECT_EQ(device.Texts(), std::vector<std::string>{
                                  "Ne morem odpreti tabele prenos in brisati prenesene artikle"});
    // The document is finished all the same: glavedok is empty, the archive gained its header, the
    // lock is released and the counter advanced, so a retry cannot archive or count it twice.
    EXPECT_EQ(device.RecordCount("glavedok"), 0u);
    EXPECT_EQ(device.Rows("glavearh").size(), 2u);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(NextDocumentNumber("PRE", "PREVZEM"), "0043");  // never the same number twice
    // Nothing is left to do again: a second finish archives nothing more.
    device.messages().Clear();
    // With no document left open, a second finish returns true and changes nothing.
    EXPECT_TRUE(FinishReceivingDocument());
    EXPECT_EQ(device.Rows("glavearh").size(), 2u);
    EXPECT_EQ(NextDocumentNumber("PRE", "PREVZEM"), "0043");
    EXPECT_TRUE(device.Texts().empty());
}

TEST_F(OpenDocument, MissingWorkingTableLeavesEverything) {
    struct Case {
        const char* table;
        std::vector<std::string> messages;
    };
    // The message names the missing table by its path; a missing vsebdok also brings the plain
    // open failure as a second message.
    const Case cases[] = {
        {"glavedok", {"Tabela \\My documents\\vux\\glavedok ne obstaja!"}},
        {"vsebdok", {"Tabela \\My documents\\vux\\vsebdok ne obstaja!", "Ne morem odpreti tabele"}},
        {"glavearh", {"Tabela \\My documents\\vux\\glavearh ne obstaja!"}},
        {"vseb_arh", {"Tabela \\My documents\\vux\\vseb_arh ne obstaja!"}},
    };
    for (const Case& c : cases) {
        SetUp();
        OpenDoc("RAC", "05RAC000124");
        // The table is removed after the document is opened, so only the finish meets its absence.
        fs::remove(device.DataFolder() / (std::string(c.table) + ".dbf"));
        device.messages().Clear();
        EXPECT_FALSE(FinishDocument()) << c.table;
        EXPECT_EQ(device.Texts(), c.messages) << c.table;
        EXPECT_TRUE(Locked()) << c.table;
        EXPECT_EQ(NextDocumentNumber("IZD", "RAC"), "000124") << c.table;
    }
}

// A document whose number cannot be counted is refused before anything is
// archived: its type is gone from splosni, or the next counter would not
// fit the field (it would start again from the top).
TEST_F(OpenDocument, CounterThatCannotAdvanceRefusesBeforeArchiving) {
    struct Case {
        bool receipt;
        const char* counter;  // the type's STEVILKA; nullptr: no row for the type
        const char* message;
    };
    const Case cases[] = {
        {false, nullptr, "Ne morem povecati stevilke dokumenta! Poklicite pomoc.."},
        {true, nullptr, "Ne morem povecati stevilke dokumenta! Poklicite pomoc!"},
        {false, "999999", "Ne morem povecati stevilke dokumenta! Poklicite pomoc.."},
        {true, "999999", "Ne morem povecati stevilke dokumenta! Poklicite pomoc!"},
    };
    for (const Case& c : cases) {
        SetUp();
        OpenDoc(c.receipt ? "PREVZEM" : "RAC", "05X");
        const std::string kratica = c.receipt ? "PREVZEM" : "RAC";
        // 999999 + 1 would need seven digits, where STEVILKA holds six.
        if (c.counter) {
            device.MakeTable("splosni", {{{"MENU", c.receipt ? "PRE" : "IZD"},
                                          {"KRATICA", kratica},
                                          {"STEVILKA", c.counter},
                                          {"V_ZALOGO", "+"}}});
        } else {
            // The only row has KRATICA OTHER, so neither RAC nor PREVZEM has a counter to advance.
            device.MakeTable("splosni", {{{"MENU", "IZD"}, {"KRATICA", "OTHER"}, {"STEVILKA", "1"}}});
        }
        // Taken before the call so the test can show that splosni is left row for row as it was.
        const std::vector<std::string> types = device.Rows("splosni");
        device.messages().Clear();
        EXPECT_FALSE(c.receipt ? FinishReceivingDocument() : FinishDocument());
        EXPECT_EQ(device.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(device.RecordCount("glavedok"), 1u);
        EXPECT_EQ(device.RecordCount("vsebdok"), 2u);
        EXPECT_EQ(device.Rows("glavearh").size(), 1u);
        EXPECT_EQ(device.Rows("vseb_arh").size(), 1u);
        EXPECT_EQ(device.Rows("zaloga"), (std::vector<std::string>{"100|2.000|", "1000|9.000|"}));
        EXPECT_EQ(device.Rows("splosni"), types);
        EXPECT_TRUE(Locked());
        EXPECT_FALSE(fs::exists(device.DataFolder() / "dokument.int"));
    }
}

TEST_F(OpenDocument, CancelSalesDocumentGivesStockBack) {
    struct Case {
        bool zalogaMinus;
        std::vector<std::string> stock;
    };
    const Case cases[] = {
        // Type sign "-": the lines had lowered stock, cancelling raises it.
        {false, {"100|4.000|", "1000|9.000|"}},
        {true, {"100|4.000|", "1000|9.000|", "200|5.000|"}},
    };
    for (const Case& c : cases) {
        SetUp();
        // In the second case the setting is on, and cancelling then makes a zaloga row for article
        // 200 holding 5; with it off, 200 gets none. Article 100 rises from 2 to 4 either way.
        SetNegativeStock(c.zalogaMinus);
        OpenDoc("RAC", "05RAC000124");
        CancelOpenDocument();
        // Settings are shared state, reset here so the next case and later tests do not inherit
        // the choice.
        state::SetCurrentSettings(state::Settings{});
        EXPECT_EQ(device.Rows("zaloga"), c.stock);
        EXPECT_EQ(device.RecordCount("glavedok"), 0u);
        EXPECT_EQ(device.RecordCount("vsebdok"), 0u);
        // The archive keeps only its earlier header; nothing of the cancelled document is
        // archived.
        EXPECT_EQ(device.Rows("glavearh").size(), 1u);
        EXPECT_FALSE(Locked());
        EXPECT_EQ(NextDocumentNumber("IZD", "RAC"), "000124");  // the same number again
        EXPECT_TRUE(device.Texts().empty());
    }
}

TEST_F(OpenDocument, CancelReceiptChangesNoStock) {
    OpenDoc("PREVZEM", "05PREVZ0042");
    CancelOpenReceiving();
    // A receipt's stock moves only when it is finished, so cancelling leaves zaloga as the fixture
    // made it and keeps the prenos record.
    EXPECT_EQ(device.Rows("zaloga"), (std::vector<std::string>{"100|2.000|", "1000|9.000|"}));
    EXPECT_EQ(device.RecordCount("vsebdok"), 0u);
    EXPECT_EQ(device.RecordCount("glavedok"), 0u);
    EXPECT_EQ(device.RecordCount("prenos"), 1u);
    EXPECT_FALSE(Locked());
}

TEST_F(OpenDocument, CancelWithoutLinesTable) {
    OpenDoc("RAC", "05RAC000124");
    fs::remove(device.DataFolder() / "vsebdok.dbf");
    CancelOpenDocument();
    // Without vsebdok the cancel stops after the message: the header stays and the lock is kept.
    EXPECT_EQ(device.Texts(), std::vector<std::string>{"Ne morem odpreti tabele"});
    EXPECT_EQ(device.RecordCount("glavedok"), 1u);
    EXPECT_TRUE(Locked());
}

}  // namespace
}  // namespace vux::store
