/*
 * Tests how document types are read from and counted in the splosni table. NextDocumentNumber
 * finds the row whose MENU and KRATICA both equal the arguments as whole values and proposes its
 * STEVILKA plus one, padded with zeros to the stored width. It also records that width in the
 * shared CurrentDocType(), and IncrementDocumentNumber writes the padded counter back. A counter
 * that would outgrow its field is refused with a message, and without the table each operation
 * reports its own message through the device.
 */
#include "store/doc_types.h"

#include <gtest/gtest.h>

#include <functional>

#include "store/paths.h"
#include "support/test_device.h"

namespace vux::store {
namespace {

using vux::testing::TestDevice;

// Document types of a small device. RACUN sorts after RAC and starts with
// it: a look-up of RAC must never land on it, nor one of RA on either.
void MakeTypes(const TestDevice& device) {
    device.MakeTable(
        "splosni", {
                       {{"MENU", "IZD"},
                        {"KRATICA", "RACUN"},
                        {"PREDPONA", "07"},
                        {"STEVILKA", "000500"},
                        {"V_ZALOGO", "0"},
                        {"LOK_VALUTA", "USD"},
                        {"OPIS", "Racun v dolarjih"}},
                       {{"MENU", "IZD"},
                        {"KRATICA", "RAC"},
                        {"PREDPONA", "05"},
                        {"STEVILKA", "000123"},
                        {"V_ZALOGO", "-"},
                        {"LOK_VALUTA", "EUR"},
                        {"OPIS", "Racun"}},
                       {{"MENU", "PRN"},
                        {"KRATICA", "DOB"},
                        {"PREDPONA", "05"},
                        {"STEVILKA", "999"},
                        {"V_ZALOGO", "-"},
                        {"OPIS", "Dobavnica"}},
                       {{"MENU", "PRE"},
                        {"KRATICA", "PRE"},
                        {"PREDPONA", "05"},
                        {"STEVILKA", "0041"},
                        {"V_ZALOGO", "+"},
                        {"OPIS", "Prevzem"}},
                       {{"MENU", "IZD"}, {"KRATICA", "ODP"}, {"STEVILKA", "7"}, {"V_ZALOGO", "x"}},
                       {{"MENU", "PRN"}, {"KRATICA", "DOBAVNICA"}, {"STEVILKA", "3"}, {"V_ZALOGO", "-"}},
                   });
}

class DocTypes : public ::testing::Test {
  protected:
    void SetUp() override {
        // CurrentDocType() is state shared across calls and tests, so it is cleared here; a width
        // or type left by an earlier test would otherwise show in the expectations.
        CurrentDocType() = DocumentType{};
        MakeTypes(device);
    }
    TestDevice device;
};

TEST_F(DocTypes, NextDocumentNumber) {
    struct Case {
        const char* menu;
        const char* kratica;
        const char* number;
        int width;  // numberWidth afterwards
    };
    // The width is the length of the stored STEVILKA text: "999" gives width 3, and 999 + 1 =
    // 1000, which padding leaves at four digits. A miss proposes "1" and leaves the width at the 0
    // set before the call.
    const Case cases[] = {
        {"IZD", "RAC", "000124", 6},
        {"PRN", "DOB", "1000", 3},  // the width grows
        {"PRE", "PRE", "0042", 4},
        {"IZD", "DOB", "1", 0},  // no row with both values: width unchanged
        {"IZ", "RAC", "1", 0},   // whole values only
        {"IZD", "RA", "1", 0},
    };
    for (const Case& c : cases) {
        CurrentDocType().numberWidth = 0;
        EXPECT_EQ(NextDocumentNumber(c.menu, c.kratica), c.number) << c.menu << " " << c.kratica;
        EXPECT_EQ(CurrentDocType().numberWidth, c.width) << c.menu << " " << c.kratica;
    }
    EXPECT_TRUE(device.Texts().empty());
}

TEST_F(DocTypes, IncrementStoresThePaddedCounterAndProposalFollows) {
    ASSERT_TRUE(IncrementDocumentNumber("RAC"));
    ASSERT_TRUE(IncrementDocumentNumber("DOB"));
    EXPECT_EQ(NextDocumentNumber("IZD", "RAC"), "000125");
    EXPECT_EQ(NextDocumentNumber("PRN", "DOB"), "1001");
    // The RACUN row keeps 000500 although its KRATICA starts with RAC, and DOB went from 999 to
    // 1000; only whole KRATICA values are counted.
    EXPECT_EQ(device.Rows("splosni")[0], "IZD|RACUN|07|000500||0|USD|Racun v dolarjih|");
    EXPECT_EQ(device.Rows("splosni")[1], "IZD|RAC|05|000124||-|EUR|Racun|");
    EXPECT_EQ(device.Rows("splosni")[2], "PRN|DOB|05|1000||-||Dobavnica|");
    EXPECT_FALSE(IncrementDocumentNumber("RA"));
    EXPECT_TRUE(device.Texts().empty());
}

// A number whose counter could not be stored would be proposed to every
// later document of the type: the proposal says so and gives none.
TEST_F(DocTypes, CounterThatWouldOverflowItsFieldIsRefused) {
    struct Case {
        const char* menu;
        const char* message;
    };
    const Case cases[] = {
        {"IZD", "Ne morem povecati stevilke dokumenta! Poklicite pomoc.."},
        {"PRE", "Ne morem povecati stevilke dokumenta! Poklicite pomoc!"},
    };
    for (const Case& c : cases) {
        // 999999 + 1 = 1000000 has seven digits, one more than the six the catalogue gives
        // STEVILKA of splosni, so neither the proposal nor the increment may go ahead.
        device.MakeTable("splosni", {{{"MENU", c.menu}, {"KRATICA", "RAC"}, {"STEVILKA", "999999"}}});
        device.messages().Clear();
        EXPECT_EQ(NextDocumentNumber(c.menu, "RAC"), "");
        // The wording of the message differs by MENU, as the two cases show.
        EXPECT_EQ(device.Texts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(IncrementDocumentNumber("RAC"));
        EXPECT_EQ(device.Rows("splosni")[0], std::string(c.menu) + "|RAC||999999|||||");
    }
}

// The first type of a kind, in MENU_TAG order; a kind is a whole value.
TEST_F(DocTypes, KraticaForMenuTakesTheFirstTypeOfItsKind) {
    struct Case {
        const char* menu;
        bool found;
        const char* kratica;
    };
    // Among the IZD rows RACUN was entered before RAC and ODP, and among the PRN rows DOB before
    // DOBAVNICA, so the first row of the kind wins.
    const Case cases[] = {
        {"IZD", true, "RACUN"}, {"PRN", true, "DOB"}, {"PRE", true, "PRE"},
        {"IZ", false, ""},      {"XYZ", false, ""},
    };
    for (const Case& c : cases) {
        std::string kratica;
        EXPECT_EQ(KraticaForMenu(c.menu, kratica), c.found) << c.menu;
        EXPECT_EQ(kratica, c.kratica) << c.menu;
    }
    EXPECT_TRUE(device.Texts().empty());
}

TEST(DocTypesWithoutTable, EachOperationSaysWhat) {
    TestDevice device;
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // out lives outside the lambdas so that the one case needing an output string can capture it
    // by reference.
    std::string out;
    const Case cases[] = {
        {[] { EXPECT_FALSE(LoadDocumentType("RAC")); }, "Ne morem odpreti tabele"},
        {[] { EXPECT_EQ(NextDocumentNumber("IZD", "RAC"), ""); }, "Ne morem odpreti tabele"},
        {[] { EXPECT_EQ(MenuForKratica("RAC"), ""); }, "Ne morem odpreti tabele SPLOSNI"},
        {[&] { EXPECT_FALSE(KraticaForMenu("IZD", out)); }, "Ne morem odpreti tabele SPLOSNI"},
        {[] { EXPECT_FALSE(IncrementDocumentNumber("RAC")); }, "Ne morem odpreti tabele SPLOSNI"},
    };
    for (const Case& c : cases) {
        // Messages are cleared for each case, so each call must give exactly one message of its
        // own.
        device.messages().Clear();
        c.call();
        EXPECT_EQ(device.Texts(), std::vector<std::string>{c.message});
    }
}

TEST(PadLeftZeros, PadsOrLeavesLonger) {
    // Zeros are added on the left up to the width and longer input is returned as it is; an empty
    // string becomes all zeros, and a width of 0 leaves the input alone.
    EXPECT_EQ(PadLeftZeros("124", 6), "000124");
    EXPECT_EQ(PadLeftZeros("1000", 3), "1000");
    EXPECT_EQ(PadLeftZeros("", 2), "00");
    EXPECT_EQ(PadLeftZeros("5", 0), "5");
}

}  // namespace
}  // namespace vux::store
