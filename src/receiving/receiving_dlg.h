// CReceivingDlg "Prevzem robe": the modal dialog in which a goods receipt
// is entered, built like the sales document dialog with four pages:
// "Glava", "Pozicije", "Artikli", "Datoteka". It holds no document (the
// pages work on the tables) and, while it exists, publishes itself and its
// pages in its own registry (receiving_registry.h). Made and run by
// open_receiving.h.
#pragma once

#include "receiving/entry_page.h"
#include "receiving/header_page.h"
#include "receiving/import_page.h"
#include "receiving/lines_page.h"
#include "window/registry.h"
#include "window/window.h"

namespace vux::receiving {

// The tab control: it owns the four pages, made with the dialog object so
// that the opening operations fill them before their windows exist.
class CReceivingTabCtrl {
  public:
    enum { kHeader = 0, kLines = 1, kEntry = 2, kImport = 3 };

    CReceivingTabCtrl(int controlId, window::Rect rect);

    int controlId() const { return controlId_; }
    window::Rect rect() const { return rect_; }
    CReceivingHeaderPage& header() { return header_; }
    CReceivingLinesPage& lines() { return lines_; }
    CReceivingEntryPage& entry() { return entry_; }
    CReceivingImportPage& import() { return import_; }

    // Inserts the tabs and makes the pages; the header page is shown.
    void Insert(window::Dialog& dialog);
    // "Artikli" becoming current starts with an empty, focused search field.
    void OnTabChanged(int previous, int current);

  private:
    int controlId_;
    window::Rect rect_;
    CReceivingHeaderPage header_;
    CReceivingLinesPage lines_;
    CReceivingEntryPage entry_;
    CReceivingImportPage import_;
};

class CReceivingDlg : public window::Dialog {
  public:
    enum { IDD = 142, IDC_TABS = 1101 };

    CReceivingDlg();

    CReceivingTabCtrl& tabs() { return tabs_; }
    CReceivingHeaderPage& header() { return tabs_.header(); }
    CReceivingLinesPage& lines() { return tabs_.lines(); }
    CReceivingEntryPage& entry() { return tabs_.entry(); }
    CReceivingImportPage& import() { return tabs_.import(); }

    // Releases the tables the lists hold.
    void ReleaseLists();

    void OnInit() override;
    void OnTabChanged(int tabControlId, int previous, int current) override;
    // Enter does not end the dialog: it ends by its caption button,
    // "Zakljuci" or "Preklici".
    void OnOK() override {}

  private:
    CReceivingTabCtrl tabs_;
    // Declared after the pages: withdrawn before they go.
    window::Published<CReceivingDlg> self_{this};
    window::Published<CReceivingHeaderPage> header_{&tabs_.header()};
    window::Published<CReceivingLinesPage> lines_{&tabs_.lines()};
    window::Published<CReceivingEntryPage> entry_{&tabs_.entry()};
    window::Published<CReceivingImportPage> import_{&tabs_.import()};
};

}  // namespace vux::receiving
