// CDocumentDlg "Dokument": the modal dialog in which a sales document is
// entered, and in which an archived document is shown read-only. It holds
// no document (the pages work on the tables) and, while it exists,
// publishes itself and its pages in the program-wide registry
// (document_registry.h). Made and run by open_document.h.
#pragma once

#include "sales/document_tab_ctrl.h"
#include "window/registry.h"
#include "window/window.h"

namespace vux::sales {

class CDocumentDlg : public window::Dialog {
  public:
    enum { IDD = 131, IDC_TABS = 1001 };

    CDocumentDlg();

    CDocumentTabCtrl& tabs() { return tabs_; }
    CHeaderPage& header() { return tabs_.header(); }
    CLinesPage& lines() { return tabs_.lines(); }
    CArticlePage& articles() { return tabs_.articles(); }

    // Releases the tables the lists hold (after the run).
    void ReleaseLists();

    void OnInit() override;
    void OnTabChanged(int tabControlId, int previous, int current) override;
    // Enter does not end the dialog: it ends by its caption button,
    // "Zakljuci" or "Preklici" (and in the archive view by printing).
    void OnOK() override {}

  private:
    CDocumentTabCtrl tabs_;
    // Declared after the pages: withdrawn before they go.
    window::Published<CDocumentDlg> self_{this};
    window::Published<CHeaderPage> header_{&tabs_.header()};
    window::Published<CLinesPage> lines_{&tabs_.lines()};
    window::Published<CArticlePage> articles_{&tabs_.articles()};
};

}  // namespace vux::sales
