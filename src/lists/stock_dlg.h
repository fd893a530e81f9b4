// The stock review dialog "Pregled zalog": every stock record of `zaloga`
// with its article's name from `artikli` in one grid, narrowed on request
// to an article code or an article name. It only reads. The caller runs it
// modally and detaches its grid afterwards (grid()).
#pragma once

#include "grid/gridctrl.h"
#include "window/window.h"

namespace vux::lists {

class CStockDlg : public window::Dialog {
  public:
    enum {
        IDD = 137,
        IDC_SEARCH_TEXT = 1064,
        IDC_SEARCH_FIELD = 1065,
        IDC_SEARCH = 1066,
        IDC_GRID = 1067,
    };
    static constexpr const char* kStockTable = "\\My documents\\vux\\zaloga";
    static constexpr const char* kArticleTable = "\\My documents\\vux\\artikli";

    CStockDlg();

    grid::CGridCtrl& grid() { return grid_; }
    // The cell of the last tap (-1, -1 before any).
    int lastRow() const { return lastRow_; }
    int lastCol() const { return lastCol_; }

    void OnInit() override;
    bool OnCommand(int id) override;
    bool OnKey(int id, const window::KeyPress& key) override;
    void OnGridClick(int id, int row, int col) override;
    void OnGridDoubleClick(int id, int row, int col) override;

  private:
    // Lists the stock records that pass `filter` (all for an empty one).
    void List(const std::string& filter);
    void Search();

    grid::CGridCtrl grid_{IDC_GRID};
    int lastRow_ = -1;
    int lastCol_ = -1;
};

}  // namespace vux::lists
