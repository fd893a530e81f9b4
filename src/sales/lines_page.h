// "Pozicije", the lines page of the document dialog: the lines of the open
// document (vsebdok) in a table-bound list, one of which can be deleted,
// its quantity going back to stock; in the archive view the archived lines
// of the viewed document (vseb_arh), read-only.
#pragma once

#include <string>

#include "grid/gridctrl.h"
#include "store/document_intent.h"
#include "window/window.h"

namespace vux::sales {

class CLinesPage : public window::Page {
  public:
    enum { IDC_GRID = 1040, IDC_DELETE = 1041 };
    static constexpr const char* kWorkingLines = "\\My documents\\vux\\vsebdok";
    static constexpr const char* kArchivedLines = "\\My documents\\vux\\vseb_arh";

    explicit CLinesPage(window::Rect area);

    // Set by the document dialog before the page starts: on for a document
    // in work, off for the archive view.
    bool showWorkingLines = true;

    grid::CGridCtrl& grid() { return grid_; }
    int selectedRow() const { return selectedRow_; }

    // Other parts release the list while they write vsebdok and bind it
    // again afterwards.
    void ReleaseList();
    void ListWorkingLines();

    void DeleteLine();

    void OnInit() override;
    bool OnCommand(int id) override;
    void OnGridClick(int id, int row, int col) override;

  private:
    void Bind(const std::string& table, const std::string& filter);
    // The found line (in `intent`) removed and its stock given back.
    void RemoveLineWithStock(store::DocumentIntent& intent, const std::string& article,
                             const std::string& quantityText);

    grid::CGridCtrl grid_{IDC_GRID};
    int selectedRow_ = -1;
    int selectedColumn_ = -1;
};

}  // namespace vux::sales
