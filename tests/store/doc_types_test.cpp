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
    EXPECT_EQ(device.Rows("splosni")[0], "IZD|RACUN|07|000500||0|USD|Racun v dolarjih|");
    EXPECT_EQ(device.Rows("splosni")[1], "IZD|RAC|05|000124||-|EUR|Racun|");
    EXPECT_EQ(device.Rows("splosni")[2], "PRN|DOB|05|1000||-||Dobavnica|");
    EXPECT_FALSE(IncrementDocumentNumber("RA"));
    EXPECT_TRUE(device.Texts().empty());
}

TEST_F(DocTypes, CounterThatWouldOverflowItsFieldIsNotAdvanced) {
    device.MakeTable("splosni", {{{"MENU", "IZD"}, {"KRATICA", "RAC"}, {"STEVILKA", "999999"}}});
    EXPECT_EQ(NextDocumentNumber("IZD", "RAC"), "1000000");
    EXPECT_FALSE(IncrementDocumentNumber("RAC"));
    EXPECT_EQ(device.Rows("splosni")[0], "IZD|RAC||999999|||||");
}

TEST_F(DocTypes, LoadDocumentTypeFillsTheRecord) {
    ASSERT_TRUE(LoadDocumentType("RAC"));
    DocumentType& t = CurrentDocType();
    EXPECT_EQ(t.stockSign, -1);
    EXPECT_EQ(t.predpona, "05");
    EXPECT_EQ(t.kratica, "RAC");
    EXPECT_EQ(t.nextNumber, "124");
    EXPECT_EQ(t.lokValuta, "EUR");
    EXPECT_EQ(t.opis, "Racun");

    // Empty currency and an unknown stock sign keep what the record held.
    ASSERT_TRUE(LoadDocumentType("ODP"));
    EXPECT_EQ(t.stockSign, -1);
    EXPECT_EQ(t.lokValuta, "EUR");
    EXPECT_EQ(t.opis, "Racun");
    EXPECT_EQ(t.kratica, "ODP");
    EXPECT_EQ(t.predpona, "");
    EXPECT_EQ(t.nextNumber, "8");

    ASSERT_TRUE(LoadDocumentType("PRE"));
    EXPECT_EQ(t.stockSign, 1);
    ASSERT_TRUE(LoadDocumentType("RACUN"));
    EXPECT_EQ(t.stockSign, 0);
    EXPECT_EQ(t.lokValuta, "USD");

    EXPECT_FALSE(LoadDocumentType("RA"));
    EXPECT_EQ(t.kratica, "RACUN");
    EXPECT_TRUE(device.Texts().empty());
}

TEST_F(DocTypes, MenuAndKraticaLookUps) {
    EXPECT_EQ(MenuForKratica("RAC"), "IZD");
    EXPECT_EQ(MenuForKratica("DOB"), "PRN");
    EXPECT_EQ(MenuForKratica("RA"), "");
    EXPECT_EQ(MenuForKratica("RACU"), "");
    // Headers keep five characters of a longer type's code: the cut form still
    // finds its type, a shorter code never does.
    EXPECT_EQ(MenuForKratica("DOBAV"), "PRN");
    EXPECT_EQ(MenuForKratica("DOBA"), "");
    ASSERT_TRUE(LoadDocumentType("DOBAV"));
    EXPECT_EQ(CurrentDocType().kratica, "DOBAVNICA");
    std::string kratica;
    EXPECT_TRUE(KraticaForMenu("PRE", kratica));
    EXPECT_EQ(kratica, "PRE");
    EXPECT_FALSE(KraticaForMenu("PR", kratica));
    EXPECT_EQ(kratica, "PRE");
    EXPECT_TRUE(device.Texts().empty());
}

TEST(DocTypesWithoutTable, EachOperationSaysWhat) {
    TestDevice device;
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    std::string out;
    const Case cases[] = {
        {[] { EXPECT_FALSE(LoadDocumentType("RAC")); }, "Ne morem odpreti tabele"},
        {[] { EXPECT_EQ(NextDocumentNumber("IZD", "RAC"), ""); }, "Ne morem odpreti tabele"},
        {[] { EXPECT_EQ(MenuForKratica("RAC"), ""); }, "Ne morem odpreti tabele SPLOSNI"},
        {[&] { EXPECT_FALSE(KraticaForMenu("IZD", out)); }, "Ne morem odpreti tabele SPLOSNI"},
        {[] { EXPECT_FALSE(IncrementDocumentNumber("RAC")); }, "Ne morem odpreti tabele SPLOSNI"},
    };
    for (const Case& c : cases) {
        device.messages().Clear();
        c.call();
        EXPECT_EQ(device.Texts(), std::vector<std::string>{c.message});
    }
}

TEST(PadLeftZeros, PadsOrLeavesLonger) {
    EXPECT_EQ(PadLeftZeros("124", 6), "000124");
    EXPECT_EQ(PadLeftZeros("1000", 3), "1000");
    EXPECT_EQ(PadLeftZeros("", 2), "00");
    EXPECT_EQ(PadLeftZeros("5", 0), "5");
}

}  // namespace
}  // namespace vux::store
