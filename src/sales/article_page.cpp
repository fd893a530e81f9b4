/*
 * Builds and drives the Artikli page of a document: a search bar over an article grid, and a line
 * arrangement of the chosen article's fields that takes the grid's place. The page's strings
 * mirror its controls: ReadFields pulls them from the form and ShowFields pushes them back,
 * setting filling_ so that its own SetText calls do not recompute the retail value. Key, click and
 * command handlers lead to searching, choosing a row, adding the line, the stock and the price
 * explanation. The scanner is on while the search field has the focus and off when the quantity
 * field takes it.
 */
#include "sales/article_page.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/scanner.h"
#include "sales/article_search.h"
#include "sales/line_texts.h"
#include "sales/line_settings.h"
#include "sales/price_explanation_dlg.h"
#include "store/data_table.h"
#include "store/numbers.h"
#include "window/messages.h"

namespace vux::sales {
namespace {

std::string Format2(double value) {
    char buffer[64];
    // Rounds to two decimals, so 7.5 shows as 7.50.
    std::snprintf(buffer, sizeof buffer, "%.02f", value);
    return buffer;
}

// The controls of the line arrangement (shown only with the line fields).
constexpr int kLineControls[] = {
    CArticlePage::IDC_ARTICLE_CODE,   CArticlePage::IDC_ARTICLE_NAME,
    CArticlePage::IDC_QUANTITY_LABEL, CArticlePage::IDC_QUANTITY,
    CArticlePage::IDC_DISCOUNT_LABEL, CArticlePage::IDC_DISCOUNT,
    CArticlePage::IDC_MARGIN_LABEL,   CArticlePage::IDC_MARGIN,
    CArticlePage::IDC_VAT_LABEL,      CArticlePage::IDC_VAT,
    CArticlePage::IDC_PRICE_LABEL,    CArticlePage::IDC_PRICE,
    CArticlePage::IDC_CONFIRM,        CArticlePage::IDC_EXPLAIN,
};

}  // namespace

CArticlePage::CArticlePage(window::Rect area)
    : Page("CArticlePage", window::Form("", area.width, area.height)) {
    window::Form& f = form();
    const int w = area.width;
    f.AddCombo(IDC_SEARCH_FIELD, {2, 2, 56, 20});
    f.AddEdit(IDC_SEARCH_TEXT, {60, 2, w - 122, 20});
    f.AddButton(IDC_SEARCH, "!", {w - 60, 2, 26, 20});
    f.AddButton(IDC_LINE_VIEW, "X", {w - 32, 2, 26, 20});
    f.AddGrid(IDC_GRID, {2, 26, w - 4, area.height - 50}, &grid_);

    // The line arrangement: the article, then the fields in two columns.
    const int half = (w - 8) / 2;
    f.AddLabel(IDC_ARTICLE_CODE, "", {4, 28, w - 8, 16});
    f.AddLabel(IDC_ARTICLE_NAME, "", {4, 46, w - 8, 16});
    struct Field {
        int label, edit;
        const char* caption;
        int column, row;
        bool edit_;
    };
    const Field fields[] = {
        {IDC_QUANTITY_LABEL, IDC_QUANTITY, "Kol.:", 0, 0, true},
        {IDC_DISCOUNT_LABEL, IDC_DISCOUNT, "Rabat:", 1, 0, true},
        {IDC_PRICE_LABEL, IDC_PRICE, "Cena:", 0, 1, true},
        {IDC_MARGIN_LABEL, IDC_MARGIN, "Marza:", 1, 1, true},
        {IDC_VAT_LABEL, IDC_VAT, "Davek:", 0, 2, false},
        {IDC_MPC_LABEL, IDC_MPC, "MPC:", 1, 2, false},
    };
    for (const Field& field : fields) {
        // Rows sit 24 apart from 68, so the third row (Davek, MPC) is at 116; the value starts 46
        // past the label's left edge.
        const int left = 4 + field.column * (half + 4);
        const int top = 68 + field.row * 24;
        f.AddLabel(field.label, field.caption, {left, top + 2, 44, 18});
        const window::Rect value{left + 46, top, half - 48, 20};
        // Davek and MPC are labels, not edits, so the user cannot type into them.
        if (field.edit_)
            f.AddEdit(field.edit, value);
        else
            f.AddLabel(field.edit, "", {value.left, top + 2, value.width, 18});
    }
    f.AddLabel(IDC_PROMOTION, "", {4, 140, w - 8, 18});
    // Three buttons with 4-pixel gaps: at a width of 240, third is 74 and the buttons start at 4,
    // 82 and 160.
    const int third = (w - 16) / 3;
    f.AddButton(IDC_CONFIRM, "Potrdi", {4, 164, third, 24});
    f.AddButton(IDC_STOCK, "Zaloga", {8 + third, 164, third, 24});
    f.AddButton(IDC_EXPLAIN, "Zakaj", {12 + 2 * third, 164, third, 24});
    f.AddLabel(IDC_STOCK_TEXT, "", {2, area.height - 22, w - 4, 18});
    // The page starts in the list view; MPC, Zaloga and the promotion line stay hidden until the
    // settings or a proposal show them.
    for (int id : kLineControls) f.SetVisible(id, false);
    for (int id : {IDC_MPC_LABEL, IDC_MPC, IDC_STOCK, IDC_PROMOTION}) f.SetVisible(id, false);
}

void CArticlePage::OnInit() {
    const LineSettings settings = CurrentLineSettings();
    sortTag.clear();
    window::Form& f = form();
    // Without an active document, the page's buttons stay disabled.
    if (documentActive) {
        grid_.ResetFieldLayout();
        Attach({}, {});
        ShowList();
    } else {
        for (int id : {IDC_CONFIRM, IDC_SEARCH, IDC_STOCK, IDC_EXPLAIN}) f.SetEnabled(id, false);
    }
    // Price, discount and margin can be edited only when updateCena is set; the quantity always
    // can.
    for (int id : {IDC_PRICE, IDC_DISCOUNT, IDC_MARGIN}) f.SetEnabled(id, settings.updateCena);
    f.SetItems(IDC_SEARCH_FIELD, ArticleSearchChoices());
    f.SetSelected(IDC_SEARCH_FIELD, 0);
    // In the archive view nothing can be searched, and ActivateSearch then leaves the focus where
    // it is.
    if (archiveView) f.SetEnabled(IDC_SEARCH_TEXT, false);
    quantityText = "1";
    ShowFields();
    ActivateSearch();
}

bool CArticlePage::listShown() const {
    const window::Control* list = form().Find(IDC_GRID);
    return list && list->visible;
}

void CArticlePage::Attach(const std::string& tag, const std::string& filter) {
    grid_.DetachTable();
    grid_.AttachTable(kArticles, tag, filter);
    grid_.SetColumnWidth(0, 60);
    form().SetGrid(IDC_GRID, &grid_);  // the view asks again
}

void CArticlePage::ShowList() {
    window::Form& f = form();
    for (int id : kLineControls) f.SetVisible(id, false);
    // The promotion line is left as it is; only ShowFields decides whether it is visible.
    for (int id : {IDC_MPC_LABEL, IDC_MPC, IDC_STOCK}) f.SetVisible(id, false);
    f.SetVisible(IDC_GRID, true);
}

void CArticlePage::ShowLine() {
    const LineSettings settings = CurrentLineSettings();
    window::Form& f = form();
    f.SetVisible(IDC_GRID, false);
    for (int id : kLineControls) f.SetVisible(id, true);
    f.SetVisible(IDC_MPC_LABEL, settings.izracunMpc);
    f.SetVisible(IDC_MPC, settings.izracunMpc);
    // The Zaloga button is shown only when pokaziZaloga is off.
    f.SetVisible(IDC_STOCK, !settings.pokaziZaloga);
}

void CArticlePage::ActivateSearch() {
    window::Form& f = form();
    searchText.clear();
    f.SetText(IDC_SEARCH_TEXT, "");
    const window::Control* search = f.Find(IDC_SEARCH_TEXT);
    // A disabled search field gets neither the focus nor the scanner.
    if (!search->enabled) return;
    f.SetFocus(IDC_SEARCH_TEXT);
    platform::ScannerKeys& scanner = platform::CurrentScannerKeys();
    scanner.On();
    // The scanner is on only while the search field has the focus, so a scan does not land in the
    // quantity or price fields; FocusQuantity turns it off.
    scanner.SetSuffix(platform::kScanSuffix);
}

void CArticlePage::FocusQuantity() {
    platform::CurrentScannerKeys().Off();
    form().SetFocus(IDC_QUANTITY);
    // Selects the whole quantity text, so typing replaces the proposed 1 instead of adding to it.
    form().SetEditSelection(IDC_QUANTITY, 0,
                            window::CharacterCount(form().Text(IDC_QUANTITY)));
}

void CArticlePage::ReadFields() {
    const window::Form& f = form();
    searchText = f.Text(IDC_SEARCH_TEXT);
    // mpcText is not read here: UpdateRetailValue computes it, and AddLine reads the MPC control
    // itself.
    quantityText = f.Text(IDC_QUANTITY);
    priceText = f.Text(IDC_PRICE);
    discountText = f.Text(IDC_DISCOUNT);
    marginText = f.Text(IDC_MARGIN);
}

void CArticlePage::ShowFields() {
    // filling_ stays true while the texts are set, so OnTextChanged ignores the changes ShowFields
    // itself makes.
    filling_ = true;
    window::Form& f = form();
    f.SetText(IDC_ARTICLE_CODE, articleCode);
    f.SetText(IDC_ARTICLE_NAME, articleName);
    f.SetText(IDC_QUANTITY, quantityText);
    f.SetText(IDC_PRICE, priceText);
    f.SetText(IDC_DISCOUNT, discountText);
    f.SetText(IDC_MARGIN, marginText);
    f.SetText(IDC_VAT, vatText);
    f.SetText(IDC_MPC, mpcText);
    f.SetText(IDC_PROMOTION, promotionLabel);
    f.SetVisible(IDC_PROMOTION, promotionShown_);
    f.SetText(IDC_STOCK_TEXT, stockText);
    f.SetEnabled(IDC_EXPLAIN, explanation_.source != pricing::PriceExplanation::Source::None);
    filling_ = false;
}

void CArticlePage::Reset() {
    articleCode.clear();
    mpcText.clear();
    priceText.clear();
    vatText.clear();
    marginText.clear();
    discountText.clear();
    promotionLabel.clear();
    articleName.clear();
    price = mpc = discount = margin = 0;
    // The quantity goes back to 1 while the other numbers go to 0; vat, stockText and the
    // promotion flag are kept.
    quantity = 1;
    article_ = {};
    explanation_ = {};
    ShowFields();
}

bool CArticlePage::OnCommand(int id) {
    switch (id) {
        case IDC_SEARCH:
            SearchArticles();
            return true;
        case IDC_LINE_VIEW:
            ShowLine();
            ActivateSearch();
            return true;
        case IDC_CONFIRM:
            AddLine();
            return true;
        case IDC_STOCK:
            ShowStock();
            return true;
        case IDC_EXPLAIN:
            Explain();
            return true;
        default:
            return false;
    }
}

bool CArticlePage::OnKey(int id, const window::KeyPress& key) {
    // A scanner ends its code with a blank: typed or as the Space key.
    const bool space =
        key.key == window::Key::Space || (key.key == window::Key::Character && key.character == " ");
    if (space) {
        // In the archive view a blank is swallowed and nothing is searched.
        if (archiveView) return true;
        SearchArticles();
        // The key goes on to the control it was meant for, except a blank
        // that ended a code in the search field: that field is empty now.
        return id == IDC_SEARCH_TEXT || form().focus() != id;
    }
    if (key.key != window::Key::Enter) return false;
    // Enter never reaches the dialog.
    if (archiveView) return true;
    ReadFields();
    // Enter adds the line only when the line arrangement is showing and the search field is empty;
    // otherwise it searches, and a single match chooses that article.
    if (!listShown() && searchText.empty())
        AddLine();
    else
        SearchArticles();
    return true;
}

void CArticlePage::OnSelectionChanged(int id) {
    if (id == IDC_SEARCH_FIELD) ActivateSearch();
}

void CArticlePage::OnTextChanged(int id) {
    if (filling_) return;
    if (id == IDC_QUANTITY || id == IDC_PRICE || id == IDC_DISCOUNT || id == IDC_MARGIN)
        UpdateRetailValue();
}

// The retail value follows every edit of the line's numbers.
void CArticlePage::UpdateRetailValue() {
    // Without izracunMpc the MPC control is hidden, and its text is not recomputed.
    if (!CurrentLineSettings().izracunMpc) return;
    ReadFields();
    double q = 0, p = 0, d = 0, m = 0;
    store::ParseNumber(quantityText, q);
    store::ParseNumber(priceText, p);
    store::ParseNumber(discountText, d);
    store::ParseNumber(marginText, m);
    // vat is the proposal's number, not a field: the VAT control is a label the user cannot
    // change.
    mpcText = Format2(pricing::ComputeRetailValue(q, p, vat, d, m));
    filling_ = true;
    form().SetText(IDC_MPC, mpcText);
    filling_ = false;
}

void CArticlePage::OnGridClick(int id, int row, int col) {
    if (id != IDC_GRID) return;
    // Row 0 is the header: when artikliKlik is set, a click sorts by that column and the search
    // runs again with the new tag.
    if (row == 0) {
        if (!CurrentLineSettings().artikliKlik) return;
        const std::string tag = ArticleSortTag(col);
        if (tag.empty()) {
            window::CurrentMessages().Show(texts::kCannotSort);
            return;
        }
        sortTag = tag;
        SearchArticles();
        return;
    }
    // A single click on a row only marks it and clears the line; a double click chooses it.
    if (row < 1 || row > grid_.RecordCount()) return;
    currentRow = row;
    currentColumn = col;
    Reset();
    quantityText = "1";
    ActivateSearch();
    ShowFields();
}

void CArticlePage::OnGridDoubleClick(int id, int row, int col) {
    (void)col;
    if (id != IDC_GRID || row < 1 || row > grid_.RecordCount()) return;
    ChooseRow(row);
}

void CArticlePage::ShowStock() {
    window::Messages& messages = window::CurrentMessages();
    if (articleCode.empty()) {
        messages.Show(texts::kChooseArticle);
        return;
    }
    auto stock = pricing::LookupStock(CurrentCodePage().FromUtf8(articleCode),
                                      [&](const std::string& m) { messages.Show(m); });
    if (!stock) {
        messages.Show(texts::kNoStock);
        return;
    }
    char buffer[200];
    // The expiry text comes from the table in its code page and is converted for display.
    std::snprintf(buffer, sizeof buffer, texts::kStockAndExpiry, stock->quantity,
                  CurrentCodePage().ToUtf8(stock->bestBefore).c_str());
    messages.Show(buffer);
}

void CArticlePage::Explain() {
    // There is nothing to explain until a pricing has set a source, and until then ShowFields
    // keeps the button disabled.
    if (explanation_.source == pricing::PriceExplanation::Source::None) return;
    ShowPriceExplanation(articleCode, pricing::RenderExplanation(explanation_));
}

}  // namespace vux::sales
