// "Artikli", the entry page of the receiving dialog: finds an article by
// typing or scanning its code, name or barcode, or by picking it from the
// article list, and adds it to the open receipt with a quantity. No prices,
// no stock: a receipt line is (number, type, article, quantity), and stock
// moves when the receipt is finished.
//
// The page is always in one of two arrangements: the list (the article list
// shown) or the line (code, name, quantity and "Potrdi" shown).
#pragma once

#include <string>

#include "grid/gridctrl.h"
#include "window/window.h"

namespace vux::receiving {

class CReceivingEntryPage : public window::Page {
  public:
    enum {
        IDD = 141,
        IDC_GRID = 1033,
        IDC_SEARCH = 1091,     // "!"
        IDC_LINE_VIEW = 1092,  // "X"
        IDC_SEARCH_TEXT = 1095,
        IDC_AUTO_ENTRY = 1097,  // "Avtomaticen vpis"
        IDC_QUANTITY = 1098,
        IDC_QUANTITY_LABEL = 1099,  // "Kolicina:"
        IDC_CONFIRM = 1112,         // "Potrdi"
        IDC_ARTICLE_CODE = 1120,
        IDC_ARTICLE_NAME = 1121,
        IDC_SUM = 1125,  // "Vsota"
        IDC_ARTICLE_GROUP = 1126,  // "Artikel"
        IDC_SEARCH_FIELD = 1140,   // "art", "naziv", "koda"
    };
    static constexpr const char* kArticles = "\\My documents\\vux\\artikli";

    explicit CReceivingEntryPage(window::Rect area);

    // Texts are UTF-8.
    std::string searchText;
    std::string quantityText = "1";
    std::string articleCode;  // ARTIKEL as stored (16 characters)
    std::string articleName;
    bool autoEntry = false;     // a double tap adds the line at once
    bool sumQuantities = true;  // an article already there is added up without asking
    int currentRow = -1, currentColumn = -1;
    std::string sortTag;  // orders the full list; empty: table order

    grid::CGridCtrl& grid() { return grid_; }
    bool listShown() const;

    // Focuses and empties the search field and switches scanner input on.
    void ActivateReceivingSearch();
    // Focuses the quantity with its text selected; scanner input off.
    void FocusQuantity();
    // "!", Space, Enter.
    void SearchReceivingArticles();
    // "Potrdi", Enter in the line arrangement, a double tap with auto entry.
    void AddReceivingLine();

    void OnInit() override;
    bool OnCommand(int id) override;
    bool OnKey(int id, const window::KeyPress& key) override;
    void OnSelectionChanged(int id) override;
    void OnGridClick(int id, int row, int col) override;
    void OnGridDoubleClick(int id, int row, int col) override;

  private:
    void ReadFields();
    void ShowFields();
    void ListArrangement();
    void LineArrangement();
    // Code and name of list row `row`, quantity 1, the line arrangement.
    void ChooseRow(int row);
    // Writes the line; false when nothing could be written.
    bool WriteLine(double quantity);

    grid::CGridCtrl grid_{IDC_GRID};
};

}  // namespace vux::receiving
