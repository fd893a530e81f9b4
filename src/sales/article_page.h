// "Artikli", the article page of the document dialog: where the lines of
// the open document are entered. The user finds an article by its code,
// name or barcode (typed or scanned into the search field) or picks it
// from the article list; the page prices it (pricing/), the user adjusts
// the quantity (and, when allowed, price, discount and margin) and
// confirms; the line is written to vsebdok and the stock moves with it.
//
// Two arrangements: the article list, or the line fields. A few keys drive
// the whole cycle without the screen: a scan (the code and a blank) or a
// typed code and Space find the article and put the focus into "Kol.:"
// with "1" selected; Enter adds the line and the search field is ready for
// the next scan. "Zakaj" shows why the line got its price, only when asked.
//
// Members hold UTF-8 texts.
#pragma once

#include <string>

#include "grid/gridctrl.h"
#include "pricing/explanation.h"
#include "pricing/pricing.h"
#include "window/window.h"

namespace vux::sales {

class CArticlePage : public window::Page {
  public:
    enum {
        IDC_SEARCH_FIELD = 1050,  // "art", "naziv", "koda"
        IDC_SEARCH_TEXT = 1051,
        IDC_SEARCH = 1052,     // "!"
        IDC_LINE_VIEW = 1053,  // "X"
        IDC_GRID = 1054,
        IDC_STOCK_TEXT = 1055,
        IDC_ARTICLE_CODE = 1056,
        IDC_ARTICLE_NAME = 1057,
        IDC_QUANTITY_LABEL = 1058,
        IDC_QUANTITY = 1059,
        IDC_DISCOUNT_LABEL = 1060,
        IDC_DISCOUNT = 1061,
        IDC_MARGIN_LABEL = 1062,
        IDC_MARGIN = 1063,
        IDC_VAT_LABEL = 1064,
        IDC_VAT = 1065,
        IDC_PRICE_LABEL = 1066,
        IDC_PRICE = 1067,
        IDC_MPC_LABEL = 1068,
        IDC_MPC = 1069,
        IDC_PROMOTION = 1070,
        IDC_CONFIRM = 1071,  // "Potrdi"
        IDC_STOCK = 1072,    // "Zaloga"
        IDC_EXPLAIN = 1073,  // "Zakaj"
    };
    static constexpr const char* kArticles = "\\My documents\\vux\\artikli";

    explicit CArticlePage(window::Rect area);

    // Set before the page starts.
    bool documentActive = false;  // a document in work is shown
    bool archiveView = false;     // an archived document is shown
    std::string customerGroup;    // SKUPINA of the customer (promotions)
    std::string sortTag;          // orders the full article list; empty: table order

    // The line in work.
    std::string searchText;
    std::string articleCode, articleName;
    std::string quantityText, priceText, discountText, marginText, vatText, mpcText;
    std::string promotionLabel, stockText;
    double quantity = 1, price = 0, discount = 0, margin = 0, mpc = 0, vat = 0;
    int currentRow = -1, currentColumn = -1;

    grid::CGridCtrl& grid() { return grid_; }
    bool listShown() const;
    // Why the chosen article got its price (empty before the first pricing).
    const pricing::PriceExplanation& explanation() const { return explanation_; }

    // Empties and focuses the search field, where a scanner types.
    void ActivateSearch();
    void SearchArticles();
    void AddLine();

    void OnInit() override;
    bool OnCommand(int id) override;
    bool OnKey(int id, const window::KeyPress& key) override;
    void OnTextChanged(int id) override;
    void OnSelectionChanged(int id) override;
    void OnGridClick(int id, int row, int col) override;
    void OnGridDoubleClick(int id, int row, int col) override;

  private:
    void ShowList();
    void ShowLine();
    void ReadFields();
    void ShowFields();
    void Reset();
    // Chooses the article of list row `row`, prices it and puts the focus
    // into the quantity with "1" selected.
    void ChooseRow(int row);
    void Price(const pricing::Article& article);
    void FocusQuantity();
    void UpdateRetailValue();
    void ShowStock();
    void Explain();
    void Attach(const std::string& tag, const std::string& filter);

    // The pricing tables stay open while the page lives: a line is priced
    // without opening them again.
    pricing::TableScope pricingTables_;
    grid::CGridCtrl grid_{IDC_GRID};
    pricing::Article article_;  // the chosen article as the list shows it (8-bit)
    pricing::PriceExplanation explanation_;
    bool promotionShown_ = false;
    bool filling_ = false;  // the page writes its fields: no edit events
};

}  // namespace vux::sales
