// CCustomerDlg "Izbira kupca": the customers of kupci in a table-bound
// list, searched by code, name, address or town, the tapped customer's
// details below, and "Odpri", which starts a new document for the chosen
// customer: a sales document (MENU IZD or PRN) in the document dialog, a
// goods receipt (PRE) in the receiving dialog. The way into every new
// document. The caller runs it modally and detaches its grid afterwards.
#pragma once

#include <string>
#include <vector>

#include "grid/gridctrl.h"
#include "sales/choose_doc_type_dlg.h"
#include "sales/document_registry.h"
#include "window/registry.h"
#include "window/window.h"

namespace vux::lists {

class CCustomerDlg : public window::Dialog, public sales::CustomerListHolder {
  public:
    enum {
        IDD = 130,
        IDC_SEARCH_TEXT = 1000,
        IDC_SEARCH_FIELD = 1001,  // "sifra", "naziv", "naslov", "kraj"
        IDC_SEARCH = 1002,        // "!"
        IDC_GRID = 1003,
        IDC_OPEN = 1004,  // "Odpri"
        IDC_CUSTOMER_GROUP = 1005,
        IDC_K1 = 1008,  // NAZIV_K2
        IDC_K2 = 1009,  // NASLOV_K
        IDC_K3 = 1010,  // KRAJ_K
        IDC_K4 = 1011,  // NAZIV_K3
        IDC_K5 = 1012,  // DAVCNA_ST, "Dav.st.:"
        IDC_K7 = 1014,  // RABATNA_SK, "Rab.sk.:"
        IDC_K8 = 1015,  // MARZNA_SK, "Mar.sk.:"
        IDC_K9 = 1016,  // CENIK, "Cenik:"
        IDC_K10 = 1017,  // PLACNIK, "Placnik:"
        IDC_K11 = 1018,  // ROKPLACILA, "Rok plac:"
        IDC_FIRST_CAPTION = 1030,
    };
    static constexpr const char* kCustomers = "\\My documents\\vux\\kupci";
    static constexpr const char* kLogFile = "raadblock.log";

    // The document type to open; both empty when the caller does not know it.
    CCustomerDlg(std::string menu = {}, std::string kratica = {});

    // The main screen's document types, offered when no button chose one.
    void SetDocTypeChoices(std::vector<sales::DocTypeChoice> types) { types_ = std::move(types); }
    // A main-screen button chose the type (the main screen's
    // startedFromButton): no choice is offered.
    void SetTypeChosenByButton(bool chosen) { typeChosenByButton_ = chosen; }

    grid::CGridCtrl& grid() { return grid_; }
    const std::string& orderTag() const { return orderTag_; }
    int selectedRow() const { return selectedRow_; }

    void OnInit() override;
    bool OnCommand(int id) override;
    bool OnKey(int id, const window::KeyPress& key) override;
    void OnGridClick(int id, int row, int col) override;
    void OnGridDoubleClick(int id, int row, int col) override;

    // CustomerListHolder: printing from the document dialog.
    void ReleaseCustomerList() override;
    void RefreshCustomerList() override { List(false); }

  private:
    // Lists the customers (all in the order tag's order, or those the search
    // text finds); a single hit opens at once when `openSingleHit`.
    void List(bool openSingleHit);
    void ShowDetails(int row);
    void Open();
    // A document is open: its number (as stored), after the list is made again.
    bool OpenDocumentNumber(std::string& number);
    bool IsDataRow(int row) const { return row >= 1 && row <= grid_.RecordCount(); }

    std::string menu_;
    std::string kratica_;
    std::vector<sales::DocTypeChoice> types_;
    bool typeChosenByButton_ = false;
    std::string orderTag_ = "NAZIV_TAG";
    int selectedRow_ = -1;
    int selectedColumn_ = -1;
    grid::CGridCtrl grid_{IDC_GRID};
    window::Published<sales::CustomerListHolder> published_{this};
};

}  // namespace vux::lists
