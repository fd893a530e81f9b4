// "Glava", the header page of the document dialog: the document's number,
// customer, dates and payment type, and the buttons that confirm, save,
// finish, cancel and print the open document. The page holds no document:
// it writes glavedok (and reads vsebdok) directly.
//
// The members are filled by the opening operations (open_document.h)
// before the page's window is made; texts are UTF-8.
#pragma once

#include <string>

#include "window/window.h"

namespace vux::sales {

class CHeaderPage : public window::Page {
  public:
    enum {
        IDC_TYPE_LABEL = 1010,
        IDC_NUMBER = 1011,
        IDC_CUSTOMER_GROUP = 1012,
        IDC_CUSTOMER_CODE = 1013,
        IDC_CUSTOMER_NAME = 1014,
        IDC_CUSTOMER_ADDRESS = 1015,
        IDC_CUSTOMER_PLACE = 1016,
        IDC_CREATED_LABEL = 1017,
        IDC_CREATED_DATE = 1018,
        IDC_CREATED_TIME = 1019,
        IDC_PRINTED_LABEL = 1020,
        IDC_PRINTED_DATE = 1021,
        IDC_PRINTED_TIME = 1022,
        IDC_PAYMENT_LABEL = 1023,
        IDC_PAYMENT_TYPE = 1024,
        IDC_PAYMENT_TEXT = 1025,
        IDC_CONFIRM = 1026,  // "Potrdi", later "Shrani"
        IDC_FINISH = 1027,   // "Zakljuci"
        IDC_PRINT = 1028,    // "Tiskaj"
        IDC_CANCEL_DOC = 1029,  // "Preklici"
        IDC_PREVIEW = 1030,     // "Predogled": the printout on screen
    };
    static constexpr const char* kConfirmText = "Potrdi";
    static constexpr const char* kSaveText = "Shrani";

    explicit CHeaderPage(window::Rect area);

    std::string typeLabel = "Dokument:";
    std::string number;
    std::string customerCode;
    std::string customerName;
    std::string customerAddress;
    std::string customerPlace;
    std::string createdDate, createdTime;
    std::string printedDate, printedTime;
    std::string kratica;
    std::string paymentType;        // the chosen item of "Tip placila:"
    std::string storedPaymentType;  // TIP_PLAC of the stored header
    std::string paymentTypeText;    // TIP_PLAC of an archived document
    std::string marginClass;        // MARZNA_SK
    std::string discountClass;      // RABATNA_SK
    int priceList = 1;              // 1..4
    bool editable = false;          // a document in work (off: archive view)
    bool stored = false;            // the header record exists in glavedok
    bool fromCustomerDialog = false;
    // The new document's type could not be loaded: there is no document,
    // so no button may act.
    bool typeMissing = false;

    // The document is confirmed once its header is stored: the button no
    // longer reads "Potrdi".
    bool IsHeaderConfirmed() const;

    // Members into the controls, and the payment type from the combo.
    void ShowMembers();
    void ReadControls();

    void OnInit() override;
    bool OnCommand(int id) override;

  private:
    void Confirm();
    void Save();
    void Finish();
    void Cancel();
    // Stores TIP_PLAC and the document amount (the sum of CENA over the lines).
    void StoreSavedHeader(const std::string& payment);
};

}  // namespace vux::sales
