// Small dialogs for the window layer's tests: a login-like dialog, a dialog
// with two tab pages that reach each other through the registry, and a
// frame with a menu.
#pragma once

#include <string>
#include <vector>

#include "window/grid_source.h"
#include "window/messages.h"
#include "window/registry.h"
#include "window/window.h"

namespace vux::window::testing {

// Control ids of LoginDlg; kEnter is the default button that Enter presses.
enum { kName = 1000, kPassword = 1089, kEnter = 1136, kCancelLogin = 1135, kOpenNested = 1200 };

// Accepts "ana"/"x"; anything else shows "Napacna prijava" and stays open.
// kOpenNested opens another LoginDlg modally and remembers its end code.
class LoginDlg : public Dialog {
  public:
    LoginDlg() : Dialog("CLoginDlg", Form("Prijava")) {
        form().AddEdit(kName, {60, 30, 100, 16});
        form().AddEdit(kPassword, {60, 50, 100, 16}, ControlKind::PasswordEdit);
        form().AddButton(kEnter, "Vstopi", {20, 80, 60, 20}, /*isDefault=*/true);
        form().AddButton(kCancelLogin, "Preklici", {100, 80, 60, 20});
        form().AddButton(kOpenNested, "Vec", {20, 110, 60, 20});
    }
    std::vector<int> textChanges;
    // Holds the nested dialog's DoModal result and stays 0 until kOpenNested is pressed.
    int nestedResult = 0;

    void OnInit() override { form().SetFocus(kName); }
    // The three ids of this dialog return true; any other id goes to Dialog::OnCommand, which is
    // how IDCANCEL from Escape closes it.
    bool OnCommand(int id) override {
        if (id == kEnter) {
            if (form().Text(kName) == "ana" && form().Text(kPassword) == "x") {
                EndDialog(IDOK);
            } else {
                // The message goes through CurrentMessages, so under the headless system a
                // scenario step can expect and answer it; the dialog stays open either way.
                CurrentMessages().Show("Napacna prijava", "Napaka", Icon::Error);
            }
            return true;
        }
        if (id == kCancelLogin) {
            EndDialog(IDCANCEL);
            return true;
        }
        if (id == kOpenNested) {
            // DoModal blocks until the nested dialog ends; the nested object lives only for this
            // block.
            LoginDlg nested;
            nestedResult = nested.DoModal();
            return true;
        }
        return Dialog::OnCommand(id);
    }
    // Called once for each typed character, so the vector grows by the length of the typed text.
    void OnTextChanged(int id) override { textChanges.push_back(id); }
};

enum { kTabs = 1100, kNumber = 2001, kSearch = 3001, kAdd = 3002, kLines = 3003, kConfirm = 2002 };

class TabbedDlg;

class HeaderPage : public Page {
  public:
    HeaderPage() : Page("CHeaderPage", Form("", 236, 270)) {
        form().AddEdit(kNumber, {10, 10, 100, 16});
        form().AddButton(kConfirm, "Potrdi", {10, 40, 60, 20});
    }
    int shows = 0;
    // Counts OnShow calls; the tab test expects 2 after showing the page, leaving it and coming
    // back.
    void OnShow() override { ++shows; }
};

// Keeps what was scanned: the search edit takes Enter itself.
class ArticlePage : public Page {
  public:
    ArticlePage() : Page("CArticlePage", Form("", 236, 270)) {
        form().AddEdit(kSearch, {10, 10, 100, 16});
        form().AddButton(kAdd, "Dodaj", {120, 10, 60, 20});
        Control grid;
        grid.id = kLines;
        grid.kind = ControlKind::Grid;
        grid.rect = {10, 40, 200, 200};
        form().Add(grid);
    }
    std::vector<std::string> scanned;
    std::vector<std::pair<int, int>> taps;

    // Returning true consumes Enter in kSearch; any other key returns false and goes on to normal
    // handling.
    bool OnKey(int id, const KeyPress& key) override {
        if (id == kSearch && key.key == Key::Enter) {
            scanned.push_back(form().Text(kSearch));
            form().SetText(kSearch, "");
            return true;
        }
        return false;
    }
    bool OnCommand(int id) override;
    void OnGridClick(int id, int row, int col) override {
        // Row 0 is the header row, and a tap on it is recorded like any other row.
        if (id == kLines) taps.emplace_back(row, col);
    }
};

class TabbedDlg : public Dialog {
  public:
    // Only the tab control is added here; its items and pages are attached in OnInit.
    TabbedDlg() : Dialog("CDocumentDlg", Form("Dokument")) {
        Control tabs;
        tabs.id = kTabs;
        tabs.kind = ControlKind::TabControl;
        tabs.rect = {0, 0, 240, 295};
        form().Add(tabs);
    }
    HeaderPage header;
    ArticlePage articles;
    std::vector<std::pair<int, int>> tabChanges;

    // Items come before the pages and SelectTab comes last; that SelectTab records {-1, 0} and
    // gives the header page its first OnShow.
    void OnInit() override {
        form().SetItems(kTabs, {"Glava", "Artikli"});
        AddPage(kTabs, header);
        AddPage(kTabs, articles);
        SelectTab(kTabs, 0);
    }
    // The first argument, the tab control's id, is not used because the dialog has one tab
    // control.
    void OnTabChanged(int, int previous, int current) override {
        tabChanges.emplace_back(previous, current);
    }

  private:
    // Declared after the pages: withdrawn before they go.
    Published<TabbedDlg> self_{this};
    // These entries are what Registry::Find<HeaderPage>() returns in ArticlePage::OnCommand.
    Published<HeaderPage> headerPub_{&header};
    Published<ArticlePage> articlesPub_{&articles};
};

// "Dodaj" copies the header page's number into the search field: pages
// reach each other only through the registry.
inline bool ArticlePage::OnCommand(int id) {
    // Ids other than kAdd return false so they reach the dialog, as the IDCANCEL test shows.
    if (id != kAdd) return false;
    // With no HeaderPage published, nothing is copied but the command is still taken.
    if (HeaderPage* h = Registry::Find<HeaderPage>())
        form().SetText(kSearch, h->form().Text(kNumber));
    return true;
}

// A grid of `rows` data rows and 3 columns whose cells read "r<row>c<col>".
class CountingGrid : public GridSource {
  public:
    explicit CountingGrid(int rows) : rows_(rows) {}
    int ColumnCount() const override { return 3; }
    // One header row plus the data rows: CountingGrid(5) reports 6 rows, numbered 0 to 5.
    int RowCount() const override { return rows_ + 1; }
    std::string CellText(int row, int col) override {
        ++cellRequests;
        // Header cells count toward cellRequests but never raise maxRowAsked.
        if (row == 0) return "H" + std::to_string(col);
        maxRowAsked = std::max(maxRowAsked, row);
        // The three trailing spaces are padding; the scenario test's expect cell "r30c1" passes
        // against them.
        return "r" + std::to_string(row) + "c" + std::to_string(col) + "   ";
    }
    // Each hint range is appended in order; the scenario test expects {30, 30} for a cell read and
    // {-1, -1} after it.
    void CacheHint(int first, int last) override { hints.emplace_back(first, last); }

    long cellRequests = 0;
    int maxRowAsked = 0;
    std::vector<std::pair<int, int>> hints;

  private:
    int rows_;
};

enum { kMenuStock = 32782, kMenuExit = 57665 };

class MainFrame : public FrameWindow {
  public:
    MainFrame() : FrameWindow("CMainFrame", Form("vux")) {
        menu()
            .AddMenu("Dokumenti")
            .Item(kMenuStock, "Pregled zalog")
            .Separator()
            .Item(kMenuExit, "I&zhod");
    }
    int stockRuns = 0;
    bool OnCommand(int id) override {
        if (id == kMenuStock) {
            ++stockRuns;
            // Each menu choice runs a fresh TabbedDlg modally and returns once it closes.
            TabbedDlg dlg;
            dlg.DoModal();
            return true;
        }
        if (id == kMenuExit) {
            // Ends the frame with code 1 and reports the command as handled.
            Exit(1);
            return true;
        }
        return false;
    }
};

}  // namespace vux::window::testing
