// CDocumentReviewDlg "Pregled dokumentov": the archived documents
// (glavearh) in a table-bound list, searched by number or by customer code;
// a tap shows the document's customer, "Odpri" (or a double tap, or a
// single search hit) shows the document read-only in the document dialog.
// While it runs it is reachable through the registry (document_registry.h).
#pragma once

#include <string>

#include "grid/gridctrl.h"
#include "window/registry.h"
#include "window/window.h"

namespace vux::sales {

class CDocumentReviewDlg : public window::Dialog {
  public:
    enum {
        IDD = 135,
        IDC_SEARCH_TEXT = 1070,
        IDC_SEARCH_FIELD = 1071,  // "stevilka", "sifr.kupca"
        IDC_SEARCH = 1072,        // "!"
        IDC_GRID = 1073,
        IDC_OPEN = 1074,  // "Odpri"
        IDC_CUSTOMER_GROUP = 1075,
        IDC_CUSTOMER_NAME = 1076,
        IDC_CUSTOMER_DUE = 1077,  // ROKPLACILA
        IDC_CUSTOMER_PLACE = 1078,
        IDC_CUSTOMER_ADDRESS = 1079,
    };
    static constexpr const char* kArchive = "\\My documents\\vux\\glavearh";

    CDocumentReviewDlg();

    grid::CGridCtrl& grid() { return grid_; }
    int selectedRow() const { return selectedRow_; }
    // Lists every archived document again (after printing from the archive view).
    void ListAll();

    void OnInit() override;
    bool OnCommand(int id) override;
    bool OnKey(int id, const window::KeyPress& key) override;
    void OnGridClick(int id, int row, int col) override;
    void OnGridDoubleClick(int id, int row, int col) override;

  private:
    void Search();
    void Open();
    void ShowCustomer(const std::string& code);
    bool IsDataRow(int row) const { return row >= 1 && row <= grid_.RecordCount(); }

    grid::CGridCtrl grid_{IDC_GRID};
    int selectedRow_ = -1;
    int selectedColumn_ = -1;
    window::Published<CDocumentReviewDlg> self_{this};
};

// Runs the review; its list is released afterwards.
void ReviewDocuments();

}  // namespace vux::sales
