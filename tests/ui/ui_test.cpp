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
#include <QTabWidget>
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

void TypeCharacter(QWidget* widget, const QString& ch) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, ch, Qt::NoModifier);
}

class QtTest : public ::testing::Test {
  protected:
    QtWindowSystem system;  // scale 2: VUX_UI_SCALE is unset in the test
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
        QLineEdit* name = edits[0];
        QLineEdit* password = edits[1];
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        name->setFocus();
        QTest::keyClicks(name, "an");
        TypeCharacter(name, QString::fromUtf8("ž"));  // keyClicks aborts on non-ASCII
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
    EXPECT_EQ(button, QRect(40, 160, 120, 40));
    EXPECT_EQ(shownName, "ana");
    EXPECT_EQ(dlg.form().Text(kName), "ana");
    EXPECT_EQ(dlg.textChanges.size(), 5u);  // a, n, ž, backspace, a
}

// A printout's columns stay in line only when every character is one column.
TEST_F(QtTest, ListBoxWithFixedFontKeepsColumnsInLine) {
    window::Dialog dlg("CPreviewDlg", window::Form("Predogled"));
    for (bool fixed : {false, true}) {
        window::Control list;
        list.id = fixed ? 2 : 1;
        list.kind = window::ControlKind::ListBox;
        list.rect = {4, fixed ? 104 : 4, 232, 90};
        list.fixedFont = fixed;
        dlg.form().Add(list);
    }
    bool fixedInLine = false, plainInLine = true;
    WhenModal<QDialog>([&](QDialog* d) {
        for (QListWidget* w : d->findChildren<QListWidget*>()) {
            QFontMetrics m(w->font());
            const bool inLine = m.horizontalAdvance("iiii") == m.horizontalAdvance("WWWW");
            (w->geometry().top() > 100 ? fixedInLine : plainInLine) = inLine;
        }
        d->reject();
    });
    system.RunModal(dlg);
    EXPECT_TRUE(fixedInLine);
    EXPECT_FALSE(plainInLine);
}

TEST_F(QtTest, MessageBoxIsShownAndAnswered) {
    struct Case {
        QMessageBox::StandardButton click;
        bool answer;
    } cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}};
    for (const Case& c : cases) {
        QString text, title;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            box->button(c.click)->click();
        });
        EXPECT_EQ(window::CurrentMessages().AskYesNo("Brisem kljucavnico?", "Info"), c.answer);
        EXPECT_EQ(text, "Brisem kljucavnico?");
        EXPECT_EQ(title, "Info");
    }
}

TEST_F(QtTest, TabsShowTheirPagesAndEscapeCancels) {
    TabbedDlg dlg;
    bool articlesShown = false;
    bool searchVisible = false;
    WhenModal<QDialog>([&](QDialog* d) {
        auto* tabs = d->findChild<QTabWidget*>();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        articlesShown = dlg.articles.shown();
        searchVisible = tabs->currentWidget()->findChild<QLineEdit*>()->isVisible();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(system.RunModal(dlg), window::IDCANCEL);
    EXPECT_TRUE(articlesShown);
    EXPECT_TRUE(searchVisible);
    EXPECT_EQ(dlg.tabChanges.back(), (std::pair<int, int>{0, 1}));
}

TEST_F(QtTest, GridViewAsksOnlyForTheRowsItPaints) {
    CountingGrid grid(1000000);
    GridView view;
    view.gridModel()->SetSource(&grid);
    view.resize(200, 300);
    view.show();
    view.grab();
    grid.cellRequests = 0;
    grid.maxRowAsked = 0;
    grid.hints.clear();

    view.scrollTo(view.model()->index(500000, 0), QAbstractItemView::PositionAtTop);
    view.grab();
    int visibleRows = view.viewport()->height() / view.rowHeight(0) + 2;
    EXPECT_GT(grid.cellRequests, 0);
    EXPECT_LE(grid.cellRequests, 3L * (visibleRows + 1) * 2);  // at most a paint or two
    EXPECT_GE(grid.maxRowAsked, 500001);
    EXPECT_LE(grid.maxRowAsked, 500001 + visibleRows);
    ASSERT_GE(grid.hints.size(), 2u);
    EXPECT_EQ(grid.hints[0].first, 500001);  // grid rows: data row 500000 is row 500001
    EXPECT_EQ(grid.hints[1], (std::pair<int, int>{-1, -1}));
}

TEST_F(QtTest, ScenarioStepsDriveTheRealWidgets) {
    window::StepDriver driver;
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
    EXPECT_EQ(driver.transcript().back(), "close CLoginDlg -> 1");
}

}  // namespace
}  // namespace vux::ui

int main(int argc, char** argv) {
    return vux::ui::testing::RunQtTests(argc, argv);
}
