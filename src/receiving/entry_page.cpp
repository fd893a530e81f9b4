/*
 * Lets the user pick an article and a quantity and writes it as a receipt line into vsebdok. The
 * members mirror the form: ReadFields takes the texts and check states from it and ShowFields puts
 * the texts back. A search reattaches the article grid; a single hit goes straight to the
 * quantity. AddReceivingLine checks the header page, the article and the quantity before WriteLine
 * adds up or appends the line.
 */
#include "receiving/entry_page.h"

#include <optional>

#include "platform/codepage.h"
#include "receiving/header_page.h"
#include "receiving/lines_page.h"
#include "receiving/receiving_registry.h"
#include "receiving/receiving_texts.h"
#include "sales/article_search.h"
#include "sales/scanner_keys.h"
#include "store/append_record.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/numbers.h"
#include "store/paths.h"
#include "store/tables.h"
#include "window/messages.h"

namespace vux::receiving {
namespace {

// Fields of artikli.
constexpr int kArtikel = 1, kNaziv = 2;

window::Messages& Messages() {
    return window::CurrentMessages();
}

std::string Bytes(const std::string& utf8) {
    return CurrentCodePage().FromUtf8(utf8);
}

// Shown only in the line arrangement.
constexpr int kLineControls[] = {
    CReceivingEntryPage::IDC_ARTICLE_GROUP, CReceivingEntryPage::IDC_ARTICLE_CODE,
    CReceivingEntryPage::IDC_ARTICLE_NAME, CReceivingEntryPage::IDC_QUANTITY,
    CReceivingEntryPage::IDC_CONFIRM};

}  // namespace

// The controls of both arrangements are all added and overlap: the grid and the article group box
// both start at (2, 74), so only one set is shown at a time.
CReceivingEntryPage::CReceivingEntryPage(window::Rect area)
    : Page("CReceivingEntryPage", window::Form("", area.width, area.height)) {
    window::Form& f = form();
    f.AddCombo(IDC_SEARCH_FIELD, {2, 2, 56, 20});
    f.AddEdit(IDC_SEARCH_TEXT, {60, 2, 110, 20});
    f.AddButton(IDC_SEARCH, "!", {172, 2, 30, 20});
    f.AddButton(IDC_LINE_VIEW, "X", {204, 2, 30, 20});
    window::Control check;
    check.kind = window::ControlKind::CheckBox;
    check.id = IDC_AUTO_ENTRY;
    check.text = "Avtomaticen vpis";
    check.rect = {2, 26, 130, 18};
    f.Add(check);
    check.id = IDC_SUM;
    check.text = "Vsota";
    check.rect = {140, 26, 90, 18};
    f.Add(check);
    f.AddLabel(IDC_QUANTITY_LABEL, "Kolicina:", {2, 50, 60, 18});
    f.AddEdit(IDC_QUANTITY, {64, 48, 80, 20});
    f.AddButton(IDC_CONFIRM, "Potrdi", {150, 48, 84, 22});
    f.AddGroupBox(IDC_ARTICLE_GROUP, "Artikel", {2, 74, 232, 64});
    f.AddLabel(IDC_ARTICLE_CODE, "", {8, 96, 220, 16});
    f.AddLabel(IDC_ARTICLE_NAME, "", {8, 114, 220, 16});
    // The grid fills the rest of the page, 2 pixels in from each side and ending 4 pixels above
    // the bottom: an area of 240 by 300 gives a 236 by 222 grid.
    f.AddGrid(IDC_GRID, {2, 74, area.width - 4, area.height - 78}, &grid_);
}

bool CReceivingEntryPage::listShown() const {
    const window::Control* grid = form().Find(IDC_GRID);
    return grid && grid->visible;
}

void CReceivingEntryPage::OnInit() {
    grid_.DetachTable();
    ReadFields();
    grid_.ResetFieldLayout();
    grid_.AttachTable(kArticles);
    grid_.SetColumnWidth(0, 60);
    form().SetGrid(IDC_GRID, &grid_);
    form().SetItems(IDC_SEARCH_FIELD, sales::ArticleSearchChoices());
    form().SetSelected(IDC_SEARCH_FIELD, 0);
    ListArrangement();
    // This overrides what ReadFields just took from the check box, so every init starts with
    // quantities added up without asking.
    sumQuantities = true;
    form().SetChecked(IDC_SUM, sumQuantities);
    ShowFields();
}

void CReceivingEntryPage::ReadFields() {
    const window::Form& f = form();
    searchText = f.Text(IDC_SEARCH_TEXT);
    quantityText = f.Text(IDC_QUANTITY);
    autoEntry = f.Find(IDC_AUTO_ENTRY)->checked;
    sumQuantities = f.Find(IDC_SUM)->checked;
}

void CReceivingEntryPage::ShowFields() {
    window::Form& f = form();
    f.SetText(IDC_SEARCH_TEXT, searchText);
    f.SetText(IDC_QUANTITY, quantityText);
    // The members keep the stored padding (articleCode is 16 characters, as in ARTIKEL); only the
    // labels show the text trimmed.
    f.SetText(IDC_ARTICLE_CODE, store::TrimRight(articleCode));
    f.SetText(IDC_ARTICLE_NAME, store::TrimRight(articleName));
    // The check boxes are the user's: their flags are read when used.
}

void CReceivingEntryPage::ListArrangement() {
    for (int id : kLineControls) form().SetVisible(id, false);
    form().SetVisible(IDC_GRID, true);
}

void CReceivingEntryPage::LineArrangement() {
    form().SetVisible(IDC_GRID, false);
    for (int id : kLineControls) form().SetVisible(id, true);
}

void CReceivingEntryPage::ActivateReceivingSearch() {
    form().SetFocus(IDC_SEARCH_TEXT);
    // Both the field and the member are emptied, so a later ReadFields cannot bring the old search
    // text back.
    form().SetText(IDC_SEARCH_TEXT, "");
    searchText.clear();
    sales::ScannerInputOn();
}

void CReceivingEntryPage::FocusQuantity() {
    window::Form& f = form();
    f.SetFocus(IDC_QUANTITY);
    // The whole quantity is selected so that the first digit typed replaces it; the end comes from
    // CharacterCount of the field's text.
    f.SetEditSelection(IDC_QUANTITY, 0, window::CharacterCount(f.Text(IDC_QUANTITY)));
    f.SetText(IDC_SEARCH_TEXT, "");
    sales::ScannerInputOff();
}

void CReceivingEntryPage::ChooseRow(int row) {
    articleCode = grid_.ReadRowField(row, kArtikel);
    articleName = grid_.ReadRowField(row, kNaziv);
    quantityText = "1";
    ShowFields();
    LineArrangement();
    FocusQuantity();
}

void CReceivingEntryPage::SearchReceivingArticles() {
    grid_.DetachTable();
    ReadFields();
    // A search text filters by the field chosen in the combo and passes no sort tag. An empty text
    // lists every article in sortTag order.
    if (!searchText.empty()) {
        grid_.AttachTable(kArticles, {},
                          sales::ArticleSearchFilter(form().Selected(IDC_SEARCH_FIELD), searchText));
    } else {
        grid_.AttachTable(kArticles, sortTag);
    }
    grid_.SetColumnWidth(0, 60);
    form().SetGrid(IDC_GRID, &grid_);
    const int count = grid_.RecordCount();
    // No hit returns to the search. One hit takes row 1 straight to the quantity (row 0 is the
    // header row, as OnGridClick treats it). Several hits stay in the list for a tap.
    if (count == 0) {
        ListArrangement();
        ActivateReceivingSearch();
    } else if (count == 1) {
        currentRow = 1;
        ChooseRow(1);
    } else {
        ListArrangement();
    }
    form().SetText(IDC_SEARCH_TEXT, "");
    searchText.clear();
}

void CReceivingEntryPage::AddReceivingLine() {
    CReceivingHeaderPage* header = OpenReceivingHeader();
    // An import in this dialog blocks manual lines before anything is read or rearranged.
    if (header && header->importDone) {
        Messages().Show(texts::kNoEntryAfterImport);
        return;
    }
    ReadFields();
    // The line arrangement is shown before the remaining checks, so each message below appears
    // with the article and quantity in view.
    LineArrangement();
    if (!header || !header->IsHeaderStored()) {
        Messages().Show(texts::kConfirmFirst);
        ActivateReceivingSearch();
        return;
    }
    if (store::TrimRight(articleCode).empty()) {
        Messages().Show(texts::kChooseArticle);
        return;
    }
    double quantity = 0;
    // Text that does not parse, zero, negatives and NaN (for which quantity > 0 is false) are all
    // rejected.
    if (!store::ParseNumber(quantityText, quantity) || !(quantity > 0)) {
        Messages().Show(texts::kQuantityPositive);
        ActivateReceivingSearch();
        return;
    }
    if (!WriteLine(quantity)) {
        ActivateReceivingSearch();
        return;
    }
    // After a written line the page is emptied and the search refocused. The search that follows
    // reads the just-emptied field and lists every article again; with exactly one article in the
    // table, it selects that one at once.
    articleCode.clear();
    articleName.clear();
    quantityText = "1";
    ShowFields();
    ActivateReceivingSearch();
    SearchReceivingArticles();
}

bool CReceivingEntryPage::WriteLine(double quantity) {
    CReceivingLinesPage* lines = OpenReceivingLines();
    // The lines page lets go of its list before vsebdok is opened and lists again after the close,
    // unless the open fails.
    if (lines) lines->ReleaseList();
    auto vsebdok = store::OpenTableChecked(store::TablePath("vsebdok"), false);
    if (!vsebdok) {
        // The list stays released until the next add or delete.
        Messages().Show(texts::kCannotOpenTable);
        return false;
    }
    const std::string code = Bytes(articleCode);
    const std::string wanted = store::TrimRight(code);
    // A line of exactly this article: a longer code never matches by its beginning.
    bool found = false;
    // This is a linear pass over every line; break leaves the table on the matching record, the
    // one SetNumber updates below.
    for (bool on = vsebdok->First(); on; on = vsebdok->Next()) {
        if (store::TrimRight(vsebdok->Text("ARTIKEL")) == wanted) {
            found = true;
            break;
        }
    }
    bool fits = true;
    if (!found) {
        CReceivingHeaderPage* header = OpenReceivingHeader();
        const std::string number = Bytes(header ? header->number : "");
        const std::string kratica = Bytes(store::CurrentDocType().kratica);
        fits = store::AppendRecord(*vsebdok, {{"STEVILKA", number},
                                              {"KRATICA", kratica},
                                              {"ARTIKEL", code},
                                              {"KOLICINA", quantity}})
                   .ok();
    } else if (sumQuantities || Messages().AskYesNo(texts::kAddUp)) {
        fits = vsebdok->SetNumber("KOLICINA", vsebdok->Number("KOLICINA") + quantity).ok();
    }
    // Closing stores the change. When both the write and the close fail, the quantity message is
    // shown; a close failure is reported only after a write that fit.
    const bool stored = vsebdok->Close().ok();
    if (lines) lines->ListLines();
    if (fits && !stored) {
        Messages().Show(texts::kCannotOpenTable);
        return false;
    }
    if (!fits) {
        Messages().Show(texts::kQuantityTooLarge);
        return false;
    }
    return true;
}

bool CReceivingEntryPage::OnCommand(int id) {
    switch (id) {
        case IDC_SEARCH:
            SearchReceivingArticles();
            return true;
        case IDC_LINE_VIEW:
            LineArrangement();
            ActivateReceivingSearch();
            return true;
        // The check boxes only send the focus back, because their flags are read when a line is
        // added or a row is double-tapped.
        case IDC_AUTO_ENTRY:
        case IDC_SUM:
            ActivateReceivingSearch();
            return true;
        case IDC_CONFIRM:
            AddReceivingLine();
            return true;
        default:
            return false;
    }
}

void CReceivingEntryPage::OnSelectionChanged(int id) {
    if (id == IDC_SEARCH_FIELD) ActivateReceivingSearch();
}

bool CReceivingEntryPage::OnKey(int id, const window::KeyPress& key) {
    const bool space =
        key.key == window::Key::Space || (key.key == window::Key::Character && key.character == " ");
    if (space) {
        SearchReceivingArticles();
        // The blank that ends a scan is not typed into a field (it would
        // replace the quantity that the search just selected); on a button
        // or a check box it goes on and taps it.
        const window::Control* focused = form().Find(id);
        return focused && focused->IsEdit();
    }
    if (key.key == window::Key::Enter) {
        ReadFields();
        // A space, either as the Space key or as the character " ", searches whatever control has
        // focus. Enter adds the line only in the line arrangement with an empty search text; a
        // typed or scanned code is searched first.
        if (!listShown() && searchText.empty()) {
            AddReceivingLine();
        } else {
            SearchReceivingArticles();
        }
        return true;  // Enter never reaches the dialog
    }
    return false;
}

void CReceivingEntryPage::OnGridClick(int id, int row, int col) {
    // Negative rows are ignored, and row 0 is the header, whose tap sorts by that column's tag.
    // Every tap that gets this far ends with the focus in the search.
    if (id != IDC_GRID || row < 0) return;
    currentRow = row;
    currentColumn = col;
    if (row == 0) {
        const std::string tag = sales::ArticleSortTag(col);
        if (tag.empty()) {
            Messages().Show(texts::kCannotSort);
        } else {
            sortTag = tag;
            SearchReceivingArticles();
        }
    }
    ActivateReceivingSearch();
}

void CReceivingEntryPage::OnGridDoubleClick(int id, int row, int col) {
    if (id != IDC_GRID || row < 1 || row > grid_.RecordCount()) return;
    currentRow = row;
    currentColumn = col;
    ChooseRow(row);
    // ReadFields is not called here, so the auto-entry flag is read straight from its check box
    // before it is used.
    autoEntry = form().Find(IDC_AUTO_ENTRY)->checked;
    if (autoEntry) AddReceivingLine();
}

}  // namespace vux::receiving
