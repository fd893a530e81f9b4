// The sales dialogs driven headless on small devices, for what the
// scenario files cannot reach: more types than the choice offers, a
// document type that cannot be loaded, archived numbers that begin alike.
#include <gtest/gtest.h>

#include "sales/choose_doc_type_dlg.h"
#include "sales/document_dlg.h"
#include "sales/open_document.h"
#include "store/doc_types.h"
#include "support/test_device.h"
#include "window/headless.h"
#include "window/step_driver.h"
#include "window/user_input.h"

namespace vux::sales {
namespace {

using window::ControlRef;
using window::UserInput;
using window::Window;

// Runs `open` headless; `script` adds the steps (actions on the innermost
// window, expected messages) in the order they must happen.
void Play(const std::function<void()>& open,
          const std::function<void(window::StepDriver&)>& script) {
    // The script's steps are registered before `open` runs, because `open` blocks while the
    // headless dialogs run and takes the steps in order as windows appear; failed() and finished()
    // then show that no step failed and every step was used.
    window::StepDriver driver;
    window::HeadlessWindowSystem system(&driver);
    window::ScopedWindowSystem installed(system);
    script(driver);
    open();
    EXPECT_FALSE(driver.failed()) << driver.failure();
    EXPECT_TRUE(driver.finished());
}

// The step always reports Ok; its failures show through the gtest checks inside it, and an ASSERT
// there leaves only the lambda.
void Then(window::StepDriver& driver, std::function<void(Window&)> step) {
    driver.Then("step", [step = std::move(step)](Window* top) {
        step(*top);
        return Status::Ok();
    });
}

// Refers to a control by its id alone, with the second member left empty.
ControlRef Id(int id) {
    return ControlRef{id, {}};
}

// Builds n IZD choices named T0 up to T(n-1); for example, Types(3) gives T0, T1 and T2.
std::vector<DocTypeChoice> Types(int n) {
    std::vector<DocTypeChoice> types;
    for (int i = 0; i < n; ++i) types.push_back({"IZD", "T" + std::to_string(i)});
    return types;
}

TEST(ChooseDocTypeDlg, OffersTheFirstTenTypesAndReturnsTheCheckedOne) {
    struct Case {
        const char* name;
        std::vector<DocTypeChoice> types;
        int pressRadio;  // -1: none pressed
        bool pressChoose;
        int want;
    };
    std::vector<DocTypeChoice> gap = Types(4);
    gap[2].kratica.clear();  // the list ends at the first type without a KRATICA
    // With no radio pressed, Choose returns 0 because the first radio starts checked; closing the
    // dialog, or offering no types, returns -1.
    const Case cases[] = {
        {"untouched", Types(5), -1, true, 0},
        {"third", Types(5), 2, true, 2},
        {"eleven offer ten", Types(11), 9, true, 9},
        {"closed", Types(5), 3, false, -1},
        {"ends at an empty kratica", gap, -1, true, 0},
        {"no types", {}, -1, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number of radios expected is the size of the list capped at ten; the gap case stops
        // before index 2, so it offers 2. For example, Types(11) offers 10, and the id for the
        // eleventh type must be absent.
        const int offered = std::min<int>(10, c.name == std::string("ends at an empty kratica")
                                                  ? 2
                                                  : static_cast<int>(c.types.size()));
        // -2 matches no wanted result, so a dialog that never returns a value cannot pass by
        // accident.
        int result = -2;
        Play([&] { result = ChooseDocumentType(c.types); },
             [&](window::StepDriver& d) {
                 Then(d, [&](Window& top) {
                 EXPECT_EQ(top.form().caption(), "Izberite dokument");
                 // Eleven ids are checked so that the one past the cap of ten is shown to be
                 // missing; of the radios offered, only the first starts checked.
                 for (int i = 0; i < 11; ++i) {
                     const window::Control* radio =
                         top.form().Find(CChooseDocTypeDlg::IDC_FIRST_TYPE + i);
                     ASSERT_EQ(radio != nullptr, i < offered) << i;
                     if (radio) {
                         EXPECT_EQ(radio->checked, i == 0);
                     }
                 }
                 UserInput user(top);
                 if (c.pressRadio >= 0) {
                     ASSERT_TRUE(
                         user.Press(Id(CChooseDocTypeDlg::IDC_FIRST_TYPE + c.pressRadio)).ok());
                 }
                 // The dialog is either confirmed with Choose or closed without it, which is the
                 // "closed" case.
                 ASSERT_TRUE((c.pressChoose ? user.Press(Id(CChooseDocTypeDlg::IDC_CHOOSE))
                                            : user.Close())
                                 .ok());
                 });
             });
        EXPECT_EQ(result, c.want);
    }
}

// Only the texts 1 to 4 keep their value; every other text, including an empty, blank, negative or
// non-numeric one, gives price list 1.
TEST(PriceList, CenikOutsideOneToFourGivesOne) {
    const std::pair<const char*, int> cases[] = {
        {"3", 3}, {"1", 1}, {"4", 4}, {"0", 1}, {"5", 1}, {"7", 1}, {"", 1}, {" ", 1}, {"-2", 1}, {"x", 1},
    };
    for (const auto& [cenik, want] : cases) EXPECT_EQ(PriceListFromCenik(cenik), want) << cenik;
}

// Customers 12 and 123 are both present, so a lookup that matched by prefix would find the wrong
// customer; type T1 has prefix P and number 0041.
class DocumentDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        device_.MakeTable("splosni", {{{"MENU", "IZD"}, {"KRATICA", "T1"}, {"PREDPONA", "P"},
                                       {"STEVILKA", "0041"}, {"V_ZALOGO", "-"}, {"OPIS", "Racun"}}});
        device_.MakeTable("kupci", {{{"KUPEC", "12"}, {"NAZIV_K1", "Breza"}, {"CENIK", "3"}},
                                    {{"KUPEC", "123"}, {"NAZIV_K1", "Hrast"}}});
        for (const char* t : {"glavedok", "vsebdok", "glavearh", "zaloga"}) device_.MakeTable(t);
    }
    vux::testing::TestDevice device_;
};

// The new document's type is missing from splosni: there is no document,
// and no button of the header page may act on one.
TEST_F(DocumentDlgTest, UnknownTypeOpensAnEmptyHeaderWithEveryButtonDisabled) {
    // SetUp does not create vseb_arh, so this test adds it empty.
    device_.MakeTable("vseb_arh");
    NewDocument doc;
    doc.numberText = "0042";
    doc.kupec = "12";
    // T9 has no row in splosni.
    doc.kratica = "T9";
    Play([&] { OpenNewDocument(doc); },
         [](window::StepDriver& d) {
             // The message must come before the dialog step, because the steps are matched in
             // order.
             d.ExpectMessage("Ne morem prebrati Splosne tabele");
             Then(d, [](Window& top) {
             EXPECT_EQ(top.className(), "CDocumentDlg");
             auto& header = static_cast<CDocumentDlg&>(top).header();
             for (int id : {CHeaderPage::IDC_CONFIRM, CHeaderPage::IDC_FINISH,
                            CHeaderPage::IDC_PRINT, CHeaderPage::IDC_CANCEL_DOC})
                 EXPECT_FALSE(header.form().Find(id)->enabled) << id;
             EXPECT_EQ(header.form().Text(CHeaderPage::IDC_NUMBER), "");
             ASSERT_TRUE(UserInput(top).Close().ok());
             });
         });
    // Closing the empty header writes no document header.
    EXPECT_TRUE(device_.Rows("glavedok").empty());
}

// The archive view lists the viewed document's own lines only: PT1004 is
// not the beginning of PT10042's lines. The customer is found by its whole
// code as well (12, not 123).
TEST_F(DocumentDlgTest, ArchiveViewMatchesNumberAndCustomerAsWholeValues) {
    // PT1004 is the beginning of PT10042, so a match by prefix would pick up the A and C lines as
    // well; only the B line belongs to PT1004.
    device_.MakeTable("vseb_arh", {{{"STEVILKA", "PT10042"}, {"ARTIKEL", "A"}, {"KOLICINA", "1"}},
                                   {{"STEVILKA", "PT1004"}, {"ARTIKEL", "B"}, {"KOLICINA", "2"}},
                                   {{"STEVILKA", "PT10042"}, {"ARTIKEL", "C"}, {"KOLICINA", "3"}}});
    // The number PT1004 and customer 12 are the values that must match as wholes; the expected
    // name Breza belongs to 12, not to 123.
    ArchivedHeader archived{"PT1004", "12", "5/3/2002", "9:5", "", "", "T1", "G"};
    Play([&] { ViewArchivedDocument(archived); },
         [](window::StepDriver& d) {
             Then(d, [](Window& top) {
             auto& dlg = static_cast<CDocumentDlg&>(top);
             const window::Form& h = dlg.header().form();
             EXPECT_EQ(h.Text(CHeaderPage::IDC_CUSTOMER_NAME), "Breza");
             EXPECT_EQ(h.Text(CHeaderPage::IDC_PAYMENT_TEXT), "G");
             EXPECT_FALSE(h.Find(CHeaderPage::IDC_PAYMENT_TYPE)->visible);
             EXPECT_TRUE(h.Find(CHeaderPage::IDC_PRINT)->enabled);
             for (int id : {CHeaderPage::IDC_CONFIRM, CHeaderPage::IDC_FINISH,
                            CHeaderPage::IDC_CANCEL_DOC})
                 EXPECT_FALSE(h.Find(id)->enabled) << id;
             ASSERT_TRUE(UserInput(top).SelectTab("Pozicije").ok());
             auto& grid = dlg.lines().grid();
             // Exactly one row, the B line; the check below looks only at the first character of
             // that row's field.
             ASSERT_EQ(grid.RecordCount(), 1);
             EXPECT_EQ(grid.ReadRowField(1, 3).substr(0, 1), "B");
             // An archived document's lines cannot be deleted from this view.
             EXPECT_FALSE(dlg.lines().form().Find(CLinesPage::IDC_DELETE)->enabled);
             ASSERT_TRUE(UserInput(top).Close().ok());
             });
         });
}

}  // namespace
}  // namespace vux::sales
