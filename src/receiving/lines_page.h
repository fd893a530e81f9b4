// "Pozicije", the lines page of the receiving dialog: the lines of the open
// receipt (vsebdok) in a table-bound list, one of which can be deleted.
// Receipt lines have not moved stock, so deleting one moves none.
#pragma once

#include <string>

#include "grid/gridctrl.h"
#include "window/window.h"

namespace vux::receiving {

class CReceivingLinesPage : public window::Page {
  public:
    enum { IDD = 144, IDC_DELETE = 1116, IDC_GRID = 1117 };
    static constexpr const char* kLines = "\\My documents\\vux\\vsebdok";

    explicit CReceivingLinesPage(window::Rect area);

    grid::CGridCtrl& grid() { return grid_; }
    int selectedRow() const { return selectedRow_; }

    // Other pages release the list while they write vsebdok and bind it
    // again afterwards (the field layout stays).
    void ReleaseList();
    void ListLines();

    // "Brisi postavko".
    void DeleteReceivingLine();

    void OnInit() override;
    bool OnCommand(int id) override;
    void OnGridClick(int id, int row, int col) override;

  private:
    grid::CGridCtrl grid_{IDC_GRID};
    int selectedRow_ = -1;
};

}  // namespace vux::receiving
