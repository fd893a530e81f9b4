// Smoke tests of the Qt backend on the offscreen platform: forms drawn at
// scaled places, events reaching dialogs, message boxes, the grid view
// asking only for what it paints, and scenario steps driving real widgets.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QToolTip>
#include <QTest>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "../window/sample_dialogs.h"
#include "ui/form_view.h"
#include "ui/grid_view.h"
#include "ui/qt_window_system.h"
#include "window/scenario.h"
#include "window/step_driver.h"
#include "when_window.h"

namespace vux::ui {
namespace {

using namespace window::testing;

using testing::WhenModal;

template <typename T>
T* Find(QWidget* root, const QString& text) {
    for (T* w : root->findChildren<T*>())
        if (w->text() == text) return w;
    return nullptr;
}

// Sends one click carrying the text with Key_unknown, which lets a non-ASCII character reach the
// widget.
void TypeCharacter(QWidget* widget, const QString& ch) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, ch, Qt::NoModifier);
}

class QtTest : public ::testing::Test {
  protected:
    QtWindowSystem system;  // scale 2: VUX_UI_SCALE is unset in the test
    // Declared after system because it refers to it. Members are destroyed in reverse order, so it
    // is uninstalled before the system goes.
    window::ScopedWindowSystem installed{system};
};

TEST_F(QtTest, FormIsDrawnScaledAndTypingReachesTheDialog) {
    LoginDlg dlg;
    QRect button;
    QString shownName;
    WhenModal<QDialog>([&](QDialog* d) {
        button = Find<QPushButton>(d, "Vstopi")->geometry();
        auto edits = d->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 2);
        // The first edit is taken as the name and the second as the password; the echo-mode check
        // confirms that the second one is the password.
        QLineEdit* name = edits[0];
        QLineEdit* password = edits[1];
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        name->setFocus();
        QTest::keyClicks(name, "an");
        TypeCharacter(name, QString::fromUtf8("ž"));  // keyClicks aborts on non-ASCII
        // Each typed character reaches the form at once, while the dialog is still open.
        EXPECT_EQ(dlg.form().Text(kName), "anž");
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, "a");
        shownName = name->text();
        // The dialog changing its form moves the widget.
        dlg.form().SetText(kPassword, "x");
        EXPECT_EQ(password->text(), "x");
        QTest::keyClick(password, Qt::Key_Return);  // Enter: the default button
    });
    EXPECT_EQ(system.RunModal(dlg), window::IDOK);
    // Expected pixels are form units at scale 2, so every coordinate and size is doubled.
    EXPECT_EQ(button, QRect(40, 160, 120, 40));
    EXPECT_EQ(shownName, "ana");
    EXPECT_EQ(dlg.form().Text(kName), "ana");
    // The backspace counts as a change like a typed character, but the dialog's own SetText of
    // kPassword adds none.
    EXPECT_EQ(dlg.textChanges.size(), 5u);  // a, n, ž, backspace, a
}

// A printout's columns stay in line only when every character is one column.
TEST_F(QtTest, ListBoxWithFixedFontKeepsColumnsInLine) {
    window::Dialog dlg("CPreviewDlg", window::Form("Predogled"));
    // Two lists, id 1 plain with its top at 4 and id 2 fixed with its top at 104. At scale 2 their
    // tops are 8 and 208, so a top above 100 tells them apart.
    for (bool fixed : {false, true}) {
        window::Control list;
        list.id = fixed ? 2 : 1;
        list.kind = window::ControlKind::ListBox;
        list.rect = {4, fixed ? 104 : 4, 232, 90};
        list.fixedFont = fixed;
        dlg.form().Add(list);
    }
    // Each flag starts at the value that fails its check, so a list never visited cannot pass.
    bool fixedInLine = false, plainInLine = true;
    WhenModal<QDialog>([&](QDialog* d) {
        for (QListWidget* w : d->findChildren<QListWidget*>()) {
            QFontMetrics m(w->font());
            // In a fixed-pitch font, four narrow and four wide letters advance the same; in a
            // proportional font they differ.
            const bool inLine = m.horizontalAdvance("iiii") == m.horizontalAdvance("WWWW");
            (w->geometry().top() > 100 ? fixedInLine : plainInLine) = inLine;
        }
        d->reject();
    });
    system.RunModal(dlg);
    EXPECT_TRUE(fixedInLine);
    EXPECT_FALSE(plainInLine);
}

TEST_F(QtTest, MessageBoxesSpeakSlovenianAndAreAnswered) {
    using Ask = std::function<bool()>;
    // With the Qt system installed, these questions open real QMessageBox windows.
    window::Messages& m = window::CurrentMessages();
    struct Case {
        Ask ask;
        QStringList buttons;
        QString click;
        bool answer;
    } cases[] = {
        {[&] { return m.AskYesNo("Brisem kljucavnico?", "Info"); }, {"Da", "Ne"}, "Da", true},
        {[&] { return m.AskYesNo("Brisem kljucavnico?", "Info"); }, {"Da", "Ne"}, "Ne", false},
        {[&] { return m.AskOkCancel("Brisem kljucavnico?", "Info"); }, {"V redu", "Preklici"},
         "Preklici", false},
        {[&] { return (m.Show("Brisem kljucavnico?", "Info"), true); }, {"V redu"}, "V redu", true},
    };
    for (const Case& c : cases) {
        QString text, title;
        QStringList buttons;
        // Set before c.ask(), which blocks in the box's modal loop until the watcher clicks.
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            // All texts are collected before any click, since a click closes the box.
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == c.click) b->click();
        });
        EXPECT_EQ(c.ask(), c.answer) << c.click.toStdString();
        EXPECT_EQ(text, "Brisem kljucavnico?");
        EXPECT_EQ(title, "Info");
        // Both lists are sorted so the order in which the box lays out its buttons does not
        // matter.
        buttons.sort();
        QStringList want = c.buttons;
        want.sort();
        EXPECT_EQ(buttons, want);
    }
}

// Cells of a 240-pixel screen: padded texts, one that cannot fit.
class NamesGrid : public window::GridSource {
  public:
    int ColumnCount() const override { return 2; }
    int RowCount() const override { return 3; }
    int ColumnWidth(int col) const override { return col == 0 ? 40 : 30; }
    std::string CellText(int row, int col) override {
        static const char* const cells[3][2] = {
            {"Naziv", "Kol."}, {"Jogurt sadni jagoda 180 g      ", "12  "}, {"Sir   ", "1"}};
        return cells[row][col];
    }
};

TEST_F(QtTest, GridRowsFitTheirTextAndCutTextsAreMarkedAndShownWhole) {
    NamesGrid names;
    GridView view;
    view.gridModel()->SetSource(&names);
    view.resize(120, 100);
    view.show();
    // Widths are applied after show, and the window must be exposed before geometry and tooltips
    // are measured.
    view.ApplyColumnWidths(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Both columns in sight, the name column taking the rest of the width.
    EXPECT_LE(view.columnWidth(0) + view.columnWidth(1), view.viewport()->width());
    EXPECT_GT(view.columnWidth(0), 40);
    EXPECT_EQ(view.textElideMode(), Qt::ElideRight);
    int text = view.fontMetrics().height();
    // A row holds one line of text with at most 6 pixels to spare.
    EXPECT_GE(view.rowHeight(0), text);
    EXPECT_LE(view.rowHeight(0), text + 6);
    // Padding is not text: only a text too long for its cell is cut.
    EXPECT_EQ(view.model()->index(1, 0).data().toString(), "Sir");

    // Hides any earlier tip first, sends a tooltip help event at the cell's centre, and returns
    // the tip that shows, or an empty string.
    auto tipAt = [&](int row, int col) {
        QToolTip::hideText();
        QPoint at = view.visualRect(view.model()->index(row, col)).center();
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(1, 0), "");  // fits: no tip
    EXPECT_EQ(tipAt(0, 1), "");
    // Model row 0 is the name too long for 40 units: its tip shows it whole, without the padding.
    EXPECT_EQ(tipAt(0, 0), "Jogurt sadni jagoda 180 g");
}

TEST_F(QtTest, ControlsHaveAccessibleNames) {
    window::Dialog dlg("CEntryDlg", window::Form("Vnos"));
    dlg.form().AddLabel(1, "Cena:", {5, 5, 40, 16});
    dlg.form().AddEdit(2, {50, 5, 60, 16});
    dlg.form().AddButton(3, "&Shrani", {5, 30, 60, 20});
    dlg.form().AddCombo(4, {5, 60, 60, 60});
    FormView view(dlg, dlg, {});
    // The edit takes the label's text, the button loses its mnemonic ampersand, and the combo,
    // which has no caption, gets "combo".
    EXPECT_EQ(view.WidgetOf(2)->accessibleName(), "Cena:");
    EXPECT_EQ(view.WidgetOf(3)->accessibleName(), "Shrani");
    EXPECT_EQ(view.WidgetOf(4)->accessibleName(), "combo");
}

TEST(QtScaleTest, MainWindowFitsTheScreenAtAnyScaleWithItsMenuBarScaled) {
    // The scale is read when the window system is built. Unsetting the variable right after keeps
    // it from reaching later tests.
    qputenv("VUX_UI_SCALE", "8");
    QtWindowSystem system;
    qunsetenv("VUX_UI_SCALE");
    window::ScopedWindowSystem installed(system);
    MainFrame frame;
    QSize size, screen;
    int menuFont = 0;
    testing::When(
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
            return static_cast<QWidget*>(nullptr);
        },
        [&](QWidget* w) {
            auto* main = static_cast<QMainWindow*>(w);
            size = main->frameGeometry().size();
            screen = main->screen()->availableGeometry().size();
            menuFont = main->menuBar()->font().pixelSize();
            for (QAction* a : main->findChildren<QAction*>())
                if (a->text() == "I&zhod") a->trigger();
        });
    // Leaving through the Izhod menu item ends RunMain with 1.
    EXPECT_EQ(system.RunMain(frame), 1);
    EXPECT_LE(size.width(), screen.width());
    EXPECT_LE(size.height(), screen.height());
    // Scaled like the content: larger than the 10 pixels of scale 1.
    EXPECT_GT(menuFont, 10);
}

TEST_F(QtTest, TabsShowTheirPagesAndEscapeCancels) {
    TabbedDlg dlg;
    bool articlesShown = false;
    bool searchVisible = false;
    WhenModal<QDialog>([&](QDialog* d) {
        auto* tabs = d->findChild<QTabWidget*>();
        // Clicks the centre of the second tab, moving from page 0 to page 1.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        articlesShown = dlg.articles.shown();
        searchVisible = tabs->currentWidget()->findChild<QLineEdit*>()->isVisible();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(system.RunModal(dlg), window::IDCANCEL);
    EXPECT_TRUE(articlesShown);
    EXPECT_TRUE(searchVisible);
    // The last recorded change goes from page 0 to page 1.
    EXPECT_EQ(dlg.tabChanges.back(), (std::pair<int, int>{0, 1}));
}

TEST_F(QtTest, GridViewAsksOnlyForTheRowsItPaints) {
    CountingGrid grid(1000000);
    GridView view;
    view.gridModel()->SetSource(&grid);
    view.resize(200, 300);
    view.show();
    // The first paint is done and its counts cleared, so only the painting after the scroll is
    // measured.
    view.grab();
    grid.cellRequests = 0;
    grid.maxRowAsked = 0;
    grid.hints.clear();

    view.scrollTo(view.model()->index(500000, 0), QAbstractItemView::PositionAtTop);
    view.grab();
    // The rows that fit in the viewport, plus two for rows cut at the top and bottom.
    int visibleRows = view.viewport()->height() / view.rowHeight(0) + 2;
    EXPECT_GT(grid.cellRequests, 0);
    // The bound allows at most two paints of the visible rows.
    EXPECT_LE(grid.cellRequests, 3L * (visibleRows + 1) * 2);  // at most a paint or two
    // Data row 500000 is grid row 500001, because grid row 0 holds the headings.
    EXPECT_GE(grid.maxRowAsked, 500001);
    EXPECT_LE(grid.maxRowAsked, 500001 + visibleRows);
    ASSERT_GE(grid.hints.size(), 2u);
    EXPECT_EQ(grid.hints[0].first, 500001);  // grid rows: data row 500000 is row 500001
    EXPECT_EQ(grid.hints[1], (std::pair<int, int>{-1, -1}));
}

TEST_F(QtTest, ScenarioStepsDriveTheRealWidgets) {
    window::StepDriver driver;
    // The first login, with "eva", must raise the expected message. The field is then cleared and
    // retyped, and Enter presses the default button.
    ASSERT_TRUE(window::Scenario()
                    .Load("type 1000 \"eva\"\n"
                          "press \"Vstopi\"\n"
                          "expect message \"Napacna prijava\"\n"
                          "clear 1000\n"
                          "type 1000 \"ana\"\n"
                          "type 1089 \"x\"\n"
                          "key Enter\n",
                          driver)
                    .ok());
    system.SetDriver(&driver, 0);
    LoginDlg dlg;
    EXPECT_EQ(system.RunModal(dlg), window::IDOK);
    EXPECT_FALSE(system.failed()) << system.failure();
    EXPECT_TRUE(driver.finished());
    // The dialog closes with code 1, the IDOK expected from RunModal above.
    EXPECT_EQ(driver.transcript().back(), "close CLoginDlg -> 1");
}

}  // namespace
}  // namespace vux::ui

int main(int argc, char** argv) {
    return vux::ui::testing::RunQtTests(argc, argv);
}
