#include "store/documents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "store/paths.h"
#include "state/settings.h"
#include "store/transfer_lock.h"
#include "support/test_device.h"

namespace vux::store {
namespace {

void SetNegativeStock(bool allowed) {
    state::Settings s;
    s.zalogaMinus = allowed;
    state::SetCurrentSettings(s);
}

namespace fs = std::filesystem;
using vux::testing::TestDevice;

// A device with one open document of type `kratica`: a header and two lines
// (article 100 x2, article 200 x5), stock 100: 2, no stock row for 200.
class OpenDocument : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrentDocType() = DocumentType{};
        device.MakeRequiredTables();
        device.MakeTable("splosni", {{{"MENU", "IZD"},
                                      {"KRATICA", "RAC"},
                                      {"PREDPONA", "05"},
                                      {"STEVILKA", "000123"},
                                      {"V_ZALOGO", "-"}},
                                     {{"MENU", "PRE"},
                                      {"KRATICA", "PREVZEM"},
                                      {"PREDPONA", "05"},
                                      {"STEVILKA", "0041"},
                                      {"V_ZALOGO", "+"}}});
        device.MakeTable("zaloga", {{{"ARTIKEL", "100"}, {"ZALOGA", "2"}},
                                    {{"ARTIKEL", "1000"}, {"ZALOGA", "9"}}});
        device.MakeTable("prenos", {{{"ARTIKEL", "100"}, {"KOLICINA", "2"}}});
        // An earlier document already in the archive.
        device.MakeTable("glavearh", {{{"STEVILKA", "05RAC000122"}, {"KUPEC", "K1"}}});
        device.MakeTable("vseb_arh", {{{"STEVILKA", "05RAC000122"}, {"ARTIKEL", "100"}}});
    }

    void OpenDoc(const std::string& kratica, const std::string& number) {
        const std::string cut = kratica.substr(0, 5);
        device.MakeTable("glavedok", {{{"STEVILKA", number},
                                       {"KUPEC", "K7"},
                                       {"DAT_VNOS", "3/4/2025"},
                                       {"URA_VNOS", "9:5"},
                                       {"DAT_IZPIS", "3/4/2025"},
                                       {"URA_IZPIS", "9:7"},
                                       {"KRATICA", cut},
                                       {"ZNESEK", "123.45"},
                                       {"TIP_PLAC", "G"}}});
        device.MakeTable("vsebdok", {{{"STEVILKA", number},
                                      {"KRATICA", cut},
                                      {"ARTIKEL", "100"},
                                      {"KOLICINA", "2"},
                                      {"CENA", "10.5"},
                                      {"RABAT", "5"},
                                      {"MARZA", "12.5"},
                                      {"MPC", "13.99"},
                                      {"DAVEK", "22"},
                                      {"POZICIJA", "1"}},
                                     {{"STEVILKA", number},
                                      {"KRATICA", cut},
                                      {"ARTIKEL", "200"},
                                      {"KOLICINA", "5"},
                                      {"CENA", "1"},
                                      {"DAVEK", "9.5"},
                                      {"POZICIJA", "2"}}});
        ASSERT_TRUE(SetTransferLock());
        ASSERT_TRUE(LoadDocumentType(kratica));
    }

    bool Locked() const { return fs::exists(device.DataFolder() / "vux.rdy"); }

    TestDevice device;
};

TEST_F(OpenDocument, GetOpenDocument) {
    std::string kratica = "x", menu = "x";
    EXPECT_TRUE(GetOpenDocument(kratica, menu));
    EXPECT_EQ(kratica, "");
    EXPECT_EQ(menu, "");
    OpenDoc("RAC", "05RAC000124");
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
    EXPECT_FALSE(GetOpenDocument(kratica, menu));
    EXPECT_EQ(kratica, "");
    EXPECT_EQ(menu, "");
}

TEST_F(OpenDocument, FinishSalesDocumentArchivesFieldByField) {
    OpenDoc("RAC", "05RAC000124");
    ASSERT_TRUE(FinishDocument());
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
    EXPECT_EQ(NextDocumentNumber("IZD", "RAC"), "000125");
    EXPECT_TRUE(device.Texts().empty());
}

TEST_F(OpenDocument, FinishReceiptMovesStockAndEmptiesPrenos) {
    OpenDoc("PREVZEM", "05PREVZ0042");
    ASSERT_TRUE(FinishReceivingDocument());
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

TEST_F(OpenDocument, StockThatCannotBeStoredUndoesTheWholeReceipt) {
    OpenDoc("PREVZEM", "05PREVZ0042");
    // 999998 + 5 does not fit ZALOGA (N10.3): the second line fails after the
    // first has raised article 100 and both lines reached the archive.
    device.MakeTable("zaloga", {{{"ARTIKEL", "100"}, {"ZALOGA", "2"}},
                                {{"ARTIKEL", "200"}, {"ZALOGA", "999998"}}});
    EXPECT_FALSE(FinishReceivingDocument());
    EXPECT_EQ(device.Rows("zaloga"), (std::vector<std::string>{"100|2.000|", "200|999998.000|"}));
    EXPECT_EQ(device.Rows("glavearh").size(), 1u);
    EXPECT_EQ(device.Rows("vseb_arh").size(), 1u);
    EXPECT_EQ(device.Rows("vsebdok").size(), 2u);
    EXPECT_EQ(device.Rows("glavedok").size(), 1u);
    EXPECT_TRUE(Locked());
}

TEST_F(OpenDocument, ReceiptWithoutPrenosStillEndsTheDocument) {
    OpenDoc("PREVZEM", "05PREVZ0042");
    fs::remove(device.DataFolder() / "prenos.dbf");
    EXPECT_TRUE(FinishReceivingDocument());
    EXPECT_EQ(device.Texts(), std::vector<std::string>{
                                  "Ne morem odpreti tabele prenos in brisati prenesene artikle"});
    EXPECT_EQ(device.RecordCount("glavedok"), 0u);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(NextDocumentNumber("PRE", "PREVZEM"), "0043");  // never the same number twice
}

TEST_F(OpenDocument, MissingWorkingTableLeavesEverything) {
    struct Case {
        const char* table;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"glavedok", {"Tabela \\My documents\\vux\\glavedok ne obstaja!"}},
        {"vsebdok", {"Tabela \\My documents\\vux\\vsebdok ne obstaja!", "Ne morem odpreti tabele"}},
        {"glavearh", {"Tabela \\My documents\\vux\\glavearh ne obstaja!"}},
        {"vseb_arh", {"Tabela \\My documents\\vux\\vseb_arh ne obstaja!"}},
    };
    for (const Case& c : cases) {
        SetUp();
        OpenDoc("RAC", "05RAC000124");
        fs::remove(device.DataFolder() / (std::string(c.table) + ".dbf"));
        device.messages().Clear();
        EXPECT_FALSE(FinishDocument()) << c.table;
        EXPECT_EQ(device.Texts(), c.messages) << c.table;
        EXPECT_TRUE(Locked()) << c.table;
        EXPECT_EQ(NextDocumentNumber("IZD", "RAC"), "000124") << c.table;
    }
}

TEST_F(OpenDocument, CounterFailureAfterArchiving) {
    struct Case {
        bool receipt;
        const char* message;
    };
    const Case cases[] = {
        {false, "Ne morem povecati stevilke dokumenta! Poklicite pomoc.."},
        {true, "Ne morem povecati stevilke dokumenta! Poklicite pomoc!"},
    };
    for (const Case& c : cases) {
        SetUp();
        OpenDoc(c.receipt ? "PREVZEM" : "RAC", "05X");
        CurrentDocType().kratica = "GONE";  // no row to advance
        device.messages().Clear();
        EXPECT_FALSE(c.receipt ? FinishReceivingDocument() : FinishDocument());
        EXPECT_EQ(device.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(device.RecordCount("glavedok"), 0u);
        EXPECT_EQ(device.Rows("glavearh").size(), 2u);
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
        SetNegativeStock(c.zalogaMinus);
        OpenDoc("RAC", "05RAC000124");
        CancelOpenDocument();
        state::SetCurrentSettings(state::Settings{});
        EXPECT_EQ(device.Rows("zaloga"), c.stock);
        EXPECT_EQ(device.RecordCount("glavedok"), 0u);
        EXPECT_EQ(device.RecordCount("vsebdok"), 0u);
        EXPECT_EQ(device.Rows("glavearh").size(), 1u);
        EXPECT_FALSE(Locked());
        EXPECT_EQ(NextDocumentNumber("IZD", "RAC"), "000124");  // the same number again
        EXPECT_TRUE(device.Texts().empty());
    }
}

TEST_F(OpenDocument, CancelReceiptChangesNoStock) {
    OpenDoc("PREVZEM", "05PREVZ0042");
    CancelOpenReceiving();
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
    EXPECT_EQ(device.Texts(), std::vector<std::string>{"Ne morem odpreti tabele"});
    EXPECT_EQ(device.RecordCount("glavedok"), 1u);
    EXPECT_TRUE(Locked());
}

}  // namespace
}  // namespace vux::store
