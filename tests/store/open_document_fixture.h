// A device with one open document, shared by the tests of finishing and
// cancelling.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "state/settings.h"
#include "store/doc_types.h"
#include "store/paths.h"
#include "store/transfer_lock.h"
#include "support/test_device.h"

namespace vux::store {

// Sets the whole current settings to defaults apart from zalogaMinus, so any other setting an
// earlier test changed is reset too.
inline void SetNegativeStock(bool allowed) {
    state::Settings s;
    s.zalogaMinus = allowed;
    state::SetCurrentSettings(s);
}

// A device with one open document of type `kratica`: a header and two lines
// (article 100 x2, article 200 x5), stock 100: 2, no stock row for 200.
class OpenDocument : public ::testing::Test {
  protected:
    void SetUp() override {
        // The current document type and the settings are process-wide, so each case resets them
        // before building its tables.
        CurrentDocType() = DocumentType{};
        state::SetCurrentSettings(state::Settings{});
        // Left by an earlier case of a table.
        std::filesystem::remove(device.DataFolder() / "vux.rdy");
        // Removed for the same reason as vux.rdy, in case an earlier case left it behind.
        std::filesystem::remove(device.DataFolder() / "dokument.int");
        device.MakeRequiredTables();
        // Two document types whose counters have different widths, 000123 and 0041, with opposite
        // V_ZALOGO marks.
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
        // Article 1000 has 100 as a prefix, so a lookup of 100 that matched by prefix would be
        // caught.
        device.MakeTable("zaloga", {{{"ARTIKEL", "100"}, {"ZALOGA", "2"}},
                                    {{"ARTIKEL", "1000"}, {"ZALOGA", "9"}}});
        device.MakeTable("prenos", {{{"ARTIKEL", "100"}, {"KOLICINA", "2"}}});
        // An earlier document already in the archive.
        device.MakeTable("glavearh", {{{"STEVILKA", "05RAC000122"}, {"KUPEC", "K1"}}});
        device.MakeTable("vseb_arh", {{{"STEVILKA", "05RAC000122"}, {"ARTIKEL", "100"}}});
    }

    // KRATICA is stored cut to its first five characters, so "PREVZEM" becomes "PREVZ", while
    // LoadDocumentType still gets the full name.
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
        // An ASSERT in a helper returns only from OpenDoc, so the calling test keeps running
        // unless it checks for fatal failures.
        ASSERT_TRUE(SetTransferLock());
        ASSERT_TRUE(LoadDocumentType(kratica));
    }

    bool Locked() const { return std::filesystem::exists(device.DataFolder() / "vux.rdy"); }

    // Built before SetUp runs, so the device root is already current when SetUp makes its tables.
    vux::testing::TestDevice device;
};

}  // namespace vux::store
