// Smoke tests of the sales dialogs on real Qt widgets (offscreen): tabs
// switched, a combo chosen, a grid row double-tapped.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include "sales/article_page.h"
#include "sales/document_registry.h"
#include "sales/document_review_dlg.h"
#include "sales/header_page.h"
#include "sales/lines_page.h"
#include "sales/open_document.h"
#include "support/test_device.h"
#include "ui/qt_window_system.h"
#include "when_window.h"

namespace vux::sales {
namespace {

using ui::testing::When;

// Returns the dialog Qt currently treats as the active modal widget, or null when none is open;
// the When callbacks below poll it to catch each dialog that the code under test opens and then
// blocks on.
QWidget* Modal() {
    return QApplication::activeModalWidget();
}

// Returns the first visible child of type W under `in`, or null if there is none; push buttons
// must also carry exactly `text` as their label, so a hidden button or one with another label is
// skipped.
template <typename W>
W* Find(QWidget* in, const QString& text = {}) {
    for (W* w : in->findChildren<W*>()) {
        if constexpr (std::is_same_v<W, QPushButton>) {
            if (w->text() == text && w->isVisible()) return w;
        } else {
            if (w->isVisible()) return w;
        }
    }
    return nullptr;
}

// One open RAC document 05RAC000124 for customer 000001 with a single line, and one archived
// 05RAC000120 as the only row the review grid can show; the other tables exist but are empty.
class SalesQt : public ::testing::Test {
  protected:
    void SetUp() override {
        device.MakeTable("splosni", {{{"MENU", "IZD"}, {"KRATICA", "RAC"}, {"PREDPONA", "05"},
                                      {"STEVILKA", "000123"}, {"V_ZALOGO", "-"}}});
        device.MakeTable("kupci", {{{"KUPEC", "000001"}, {"NAZIV_K1", "Trgovina Breza"}}});
        device.MakeTable("glavedok", {{{"STEVILKA", "05RAC000124"}, {"KUPEC", "000001"},
                                       {"KRATICA", "RAC"}, {"TIP_PLAC", "G"}}});
        device.MakeTable("vsebdok", {{{"STEVILKA", "05RAC000124"}, {"ARTIKEL", "1001"},
                                      {"KOLICINA", "1"}, {"CENA", "2.5"}}});
        device.MakeTable("glavearh", {{{"STEVILKA", "05RAC000120"}, {"KUPEC", "000001"},
                                       {"KRATICA", "RAC"}, {"TIP_PLAC", "F"}}});
        for (const char* t : {"vseb_arh", "artikli", "zaloga"}) device.MakeTable(t);
    }
    vux::testing::TestDevice device;
    ui::QtWindowSystem windows;
};

TEST_F(SalesQt, TabsSwitchAndAChosenPaymentTypeIsSaved) {
    bool linesShown = false, searchFocused = false;
    QString asked;
    // Runs once the document dialog is modal: it visits the lines and article tabs, returns to the
    // header, picks the combo's third entry and saves; the assertions at the end show this turns
    // the stored TIP_PLAC from G into F.
    When(Modal, [&](QWidget* dlg) {
        auto* tabs = Find<QTabWidget>(dlg);
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 3);
        tabs->setCurrentIndex(1);
        linesShown = OpenLinesPage()->shown();
        tabs->setCurrentIndex(2);
        searchFocused =
            OpenArticlePage()->form().focus() == CArticlePage::IDC_SEARCH_TEXT;
        tabs->setCurrentIndex(0);
        auto* combo = Find<QComboBox>(tabs->currentWidget());
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(2);
        // In Qt, setCurrentIndex alone does not emit activated, which is sent only for a user's
        // choice, so the signal is emitted by hand to reach the page's handler.
        emit combo->activated(2);
        // Registered before Shrani is clicked, so it is already waiting when the confirmation box
        // appears; it records the question and answers Yes.
        When([] { return qobject_cast<QMessageBox*>(Modal()); }, [&, dlg](QWidget* box) {
            auto* message = static_cast<QMessageBox*>(box);
            asked = message->text();
            message->button(QMessageBox::Yes)->click();
            // The document dialog is rejected from a zero-delay timer, so it closes only once
            // control is back in an event loop after the box has gone, and ContinueOpenDocument
            // can then return.
            QTimer::singleShot(0, [dlg] { static_cast<QDialog*>(dlg)->reject(); });
        });
        Find<QPushButton>(dlg, "Shrani")->click();
    });
    // Installed only after the When handlers are registered, because the calls below block until
    // their dialogs close.
    window::ScopedWindowSystem installed(windows);
    ContinueOpenDocument("RAC");
    EXPECT_TRUE(linesShown);
    EXPECT_TRUE(searchFocused);
    EXPECT_EQ(asked, "Zelite res shraniti spremembe glave?");
    EXPECT_EQ(device.Rows("glavedok"),
              std::vector<std::string>{"05RAC000124|000001|||||RAC|2.50|F"});
}

TEST_F(SalesQt, ADoubleTappedReviewRowOpensTheArchivedDocument) {
    QString number;
    When(Modal, [&](QWidget* review) {
        auto* grid = Find<QTableView>(review);
        ASSERT_NE(grid, nullptr);
        // Fires on the first modal dialog other than the review, which is the archived document
        // the double-tap opens.
        When([review] { return Modal() != review ? Modal() : nullptr; }, [&](QWidget* doc) {
            number = QString::fromStdString(
                OpenHeaderPage()->form().Text(CHeaderPage::IDC_NUMBER));
            static_cast<QDialog*>(doc)->reject();
            QTimer::singleShot(0, [review] { static_cast<QDialog*>(review)->reject(); });
        });
        // Row 0 is the only archived header, 05RAC000120, the number the test then expects on the
        // header page.
        emit grid->doubleClicked(grid->model()->index(0, 0));
    });
    window::ScopedWindowSystem installed(windows);
    ReviewDocuments();
    EXPECT_EQ(number, "05RAC000120");
}

}  // namespace
}  // namespace vux::sales

int main(int argc, char** argv) {
    return vux::ui::testing::RunQtTests(argc, argv);
}
