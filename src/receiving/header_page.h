// "Glava", the header page of the receiving dialog: the receipt's number,
// supplier (entered like a customer) and creation time, and the buttons that
// store, finish and cancel the open receipt. The page holds no document: it
// writes glavedok directly. Its members are filled by the opening
// operations (open_receiving.h) before the page's window is made; texts
// are UTF-8.
#pragma once

#include <string>

#include "window/window.h"

namespace vux::receiving {

class CReceivingHeaderPage : public window::Page {
  public:
    enum {
        IDD = 143,
        IDC_TYPE_LABEL = 1102,
        IDC_NUMBER = 1103,
        IDC_TITLE = 1104,  // "Prevzem"
        IDC_CUSTOMER_CODE = 1105,
        IDC_CUSTOMER_NAME = 1106,
        IDC_CUSTOMER_ADDRESS = 1107,
        IDC_CUSTOMER_PLACE = 1108,
        IDC_CREATED_DATE = 1109,
        IDC_CREATED_LABEL = 1110,  // "Narejen:"
        IDC_FINISH = 1111,         // "Zakljuci"
        IDC_CONFIRM = 1112,        // "Potrdi"
        IDC_CANCEL_DOC = 1113,     // "Preklici"
        IDC_PRINT = 1114,          // "Tiskaj": receipts are not printed
        IDC_CREATED_TIME = 1115,
    };

    explicit CReceivingHeaderPage(window::Rect area);

    std::string typeLabel = "Dokument:";
    std::string number;
    std::string customerCode;
    std::string customerName;
    std::string customerAddress;
    std::string customerPlace;
    std::string createdDate, createdTime;
    bool newDocument = false;  // filled for a new receipt
    bool stored = false;       // the header record exists in glavedok
    bool importDone = false;   // lines came from prenos in this dialog

    // The header is stored: lines may be added, the receipt finished.
    // Equal to "Potrdi" being disabled, except for a new receipt whose type
    // could not be loaded: there is no document then, and nothing may be
    // written for it.
    bool IsHeaderStored() const { return stored; }

    // "Potrdi": appends the header record with the moment of confirmation
    // and sets the transfer lock. False (nothing stored) when no document
    // type is loaded, the page holds no document, or glavedok cannot be
    // written.
    bool ConfirmReceivingHeader();

    // The header stored by an import that was taken back is gone again:
    // the page is as before "Potrdi".
    void ForgetStoredHeader();

    void ShowMembers();

    void OnInit() override;
    bool OnCommand(int id) override;

  private:
    void Finish();
    void Cancel();
};

}  // namespace vux::receiving
