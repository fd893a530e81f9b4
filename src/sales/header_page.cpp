/*
 * Builds the header page's form and runs the open document's steps from its buttons. OnInit sets
 * which buttons are enabled from stored, editable and typeMissing, then ShowMembers copies the
 * page's UTF-8 members into the controls, and ReadControls takes the payment type back. The
 * confirm button first appends a header record to glavedok (Confirm); after that its caption reads
 * kSaveText, and later presses run Save, which rewrites TIP_PLAC and ZNESEK. Finish and Cancel
 * release the lines page's list before closing the document and ending the dialog. Printing and
 * preview are handed to header_print.
 */
#include "sales/header_page.h"

#include "platform/codepage.h"
#include "sales/document_registry.h"
#include "sales/header_print.h"
#include "sales/lines_page.h"
#include "sales/sales_texts.h"
#include "store/append_record.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/documents.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/transfer_lock.h"
#include "window/messages.h"

namespace vux::sales {
namespace {

// The combo's items, in order. ShowMembers turns paymentType into an index here, so a value not in
// the list selects no item (-1).
const std::vector<std::string> kPaymentTypes = {"_", "G", "F"};

window::Messages& Messages() {
    return window::CurrentMessages();
}

// Member texts are UTF-8, while the tables hold the current code page's bytes, so every value
// written to glavedok passes through here.
std::string Bytes(const std::string& utf8) {
    return CurrentCodePage().FromUtf8(utf8);
}

// The lines page's list is released while this page writes the document's
// tables, and bound again when it is done (also when it stops early).
class LinesReleased {
  public:
    // OpenLinesPage may return null when no lines page is open; then nothing is released or bound
    // again. The destructor runs on every return from StoreSavedHeader after the object is made,
    // so the list is bound again on the early returns too.
    LinesReleased() : lines_(OpenLinesPage()) {
        if (lines_) lines_->ReleaseList();
    }
    ~LinesReleased() {
        if (lines_) lines_->ListWorkingLines();
    }

  private:
    CLinesPage* lines_;
};

}  // namespace

CHeaderPage::CHeaderPage(window::Rect area)
    : Page("CHeaderPage", window::Form("", area.width, area.height)) {
    window::Form& f = form();
    f.AddLabel(IDC_TYPE_LABEL, "Dokument:", {4, 4, 96, 16});
    f.AddLabel(IDC_NUMBER, "", {102, 4, 130, 16});
    f.AddGroupBox(IDC_CUSTOMER_GROUP, "Kupec", {2, 24, 232, 84});
    f.AddLabel(IDC_CUSTOMER_CODE, "", {8, 40, 220, 16});
    f.AddLabel(IDC_CUSTOMER_NAME, "", {8, 56, 220, 16});
    f.AddLabel(IDC_CUSTOMER_ADDRESS, "", {8, 72, 220, 16});
    f.AddLabel(IDC_CUSTOMER_PLACE, "", {8, 88, 220, 16});
    f.AddLabel(IDC_CREATED_LABEL, "Narejen:", {4, 114, 60, 16});
    f.AddLabel(IDC_CREATED_DATE, "", {66, 114, 90, 16});
    f.AddLabel(IDC_CREATED_TIME, "", {160, 114, 70, 16});
    f.AddLabel(IDC_PRINTED_LABEL, "Izpis:", {4, 132, 60, 16});
    f.AddLabel(IDC_PRINTED_DATE, "", {66, 132, 90, 16});
    f.AddLabel(IDC_PRINTED_TIME, "", {160, 132, 70, 16});
    f.AddLabel(IDC_PAYMENT_LABEL, "Tip placila:", {4, 156, 80, 18});
    f.AddCombo(IDC_PAYMENT_TYPE, {88, 154, 56, 20});
    window::Control& text = f.AddEdit(IDC_PAYMENT_TEXT, {88, 154, 56, 20});
    text.readOnly = true;
    text.visible = false;
    f.AddButton(IDC_CONFIRM, kConfirmText, {4, 190, 112, 24});
    f.AddButton(IDC_FINISH, "Zakljuci", {120, 190, 112, 24});
    f.AddButton(IDC_PRINT, "Tiskaj", {4, 220, 112, 24});
    f.AddButton(IDC_CANCEL_DOC, "Preklici", {120, 220, 112, 24});
    f.AddButton(IDC_PREVIEW, "Predogled", {4, 250, 112, 24});
    // As in the dialog template: only "Potrdi" starts enabled.
    f.SetEnabled(IDC_FINISH, false);
    f.SetEnabled(IDC_PRINT, false);
    f.SetEnabled(IDC_CANCEL_DOC, false);
    f.SetEnabled(IDC_PREVIEW, false);
}

// The state comes from the button caption. Confirm, and OnInit when stored is set, both switch it
// to kSaveText, so the caption changes together with stored.
bool CHeaderPage::IsHeaderConfirmed() const {
    return form().Text(IDC_CONFIRM) != kConfirmText;
}

void CHeaderPage::OnInit() {
    window::Form& f = form();
    f.SetItems(IDC_PAYMENT_TYPE, kPaymentTypes);
    // The order matters: stored enables first, then !editable overrides confirm and finish, then
    // typeMissing disables all four. With stored and !editable, print stays enabled and finish
    // does not.
    if (stored) {
        f.SetText(IDC_CONFIRM, kSaveText);
        f.SetEnabled(IDC_CANCEL_DOC, true);
        f.SetEnabled(IDC_PRINT, true);
        f.SetEnabled(IDC_FINISH, true);
    }
    if (!editable) {
        f.SetEnabled(IDC_CONFIRM, false);
        f.SetEnabled(IDC_FINISH, false);
        f.SetEnabled(IDC_PRINT, true);
        f.SetVisible(IDC_PAYMENT_TYPE, false);
        f.SetVisible(IDC_PAYMENT_TEXT, true);
    }
    if (typeMissing) {
        // No document exists behind this page: nothing may be stored,
        // printed, finished or cancelled.
        for (int id : {IDC_CONFIRM, IDC_FINISH, IDC_PRINT, IDC_CANCEL_DOC}) f.SetEnabled(id, false);
    }
    // What can be printed can be previewed.
    f.SetEnabled(IDC_PREVIEW, f.Find(IDC_PRINT)->enabled);
    const std::string& opis = store::CurrentDocType().opis;
    // An empty opis keeps the default "Dokument:". Otherwise the code page text is turned into
    // UTF-8 and a colon is added.
    if (!opis.empty()) typeLabel = CurrentCodePage().ToUtf8(opis) + ":";
    // The combo starts on the stored header's TIP_PLAC. For a new header this is empty, so no item
    // is selected.
    paymentType = storedPaymentType;
    ShowMembers();
}

void CHeaderPage::ShowMembers() {
    window::Form& f = form();
    f.SetText(IDC_TYPE_LABEL, typeLabel);
    f.SetText(IDC_NUMBER, number);
    f.SetText(IDC_CUSTOMER_CODE, customerCode);
    f.SetText(IDC_CUSTOMER_NAME, customerName);
    f.SetText(IDC_CUSTOMER_ADDRESS, customerAddress);
    f.SetText(IDC_CUSTOMER_PLACE, customerPlace);
    f.SetText(IDC_CREATED_DATE, createdDate);
    f.SetText(IDC_CREATED_TIME, createdTime);
    f.SetText(IDC_PRINTED_DATE, printedDate);
    f.SetText(IDC_PRINTED_TIME, printedTime);
    f.SetText(IDC_PAYMENT_TEXT, paymentTypeText);
    // For example, paymentType "F" gives chosen 2, while an empty string matches none of "_", "G",
    // "F" and leaves -1.
    int chosen = -1;
    for (size_t i = 0; i < kPaymentTypes.size(); ++i)
        if (kPaymentTypes[i] == paymentType) chosen = static_cast<int>(i);
    f.SetSelected(IDC_PAYMENT_TYPE, chosen);
}

void CHeaderPage::ReadControls() {
    paymentType = form().Find(IDC_PAYMENT_TYPE)->SelectedItem();
}

bool CHeaderPage::OnCommand(int id) {
    switch (id) {
        case IDC_CONFIRM:
            // One button runs both steps: Confirm until the header exists, then Save.
            if (IsHeaderConfirmed()) {
                Save();
            } else {
                Confirm();
            }
            return true;
        case IDC_FINISH:
            Finish();
            return true;
        case IDC_PRINT:
            PrintFromHeaderPage(*this);
            return true;
        case IDC_PREVIEW:
            PreviewFromHeaderPage(*this);
            return true;
        case IDC_CANCEL_DOC:
            Cancel();
            return true;
        default:
            return false;
    }
}

// The first confirmation stores the header record; ZNESEK stays blank
// until "Shrani".
void CHeaderPage::Confirm() {
    // Both checks return before any table is opened, so nothing is written when kratica or the
    // payment type is missing.
    ReadControls();
    if (kratica.empty()) {
        Messages().Show(texts::kEnterKratica);
        return;
    }
    if (paymentType.empty()) {
        Messages().Show(texts::kEnterPaymentType);
        return;
    }
    auto glavedok = store::DataTable::Open(store::TablePath("glavedok"));
    if (!glavedok.ok()) {
        Messages().Show(texts::kCannotOpenTable);
        return;
    }
    store::DataTable& t = glavedok.value();
    // A header is stored whole or not at all.
    Status s = store::AppendRecord(t, {{"STEVILKA", Bytes(number)},
                                       {"KUPEC", Bytes(customerCode)},
                                       {"DAT_VNOS", Bytes(createdDate)},
                                       {"URA_VNOS", Bytes(createdTime)},
                                       {"DAT_IZPIS", Bytes(printedDate)},
                                       {"URA_IZPIS", Bytes(printedTime)},
                                       {"KRATICA", Bytes(kratica)},
                                       {"TIP_PLAC", Bytes(paymentType)}});
    // Close runs whatever the append returned. Its failure is reported only when the append
    // succeeded, so the first error is the one shown.
    if (Status closed = t.Close(); s.ok() && !closed.ok()) s = closed;
    if (!s.ok()) {
        Messages().Show(texts::kCannotOpenTable);
        return;
    }
    // The buttons and the transfer lock change only after the record was written and closed.
    stored = true;
    window::Form& f = form();
    f.SetText(IDC_CONFIRM, kSaveText);
    f.SetEnabled(IDC_CANCEL_DOC, true);
    f.SetEnabled(IDC_PRINT, true);
    f.SetEnabled(IDC_PREVIEW, true);
    f.SetEnabled(IDC_FINISH, true);
    store::SetTransferLock();
}

void CHeaderPage::Save() {
    if (!Messages().AskYesNo(texts::kAskSaveHeader)) return;
    ReadControls();
    // After the user says yes, a missing selection ends Save without a message.
    if (form().Selected(IDC_PAYMENT_TYPE) < 0) return;
    if (paymentType.empty()) {
        Messages().Show(texts::kEnterPaymentType);
        return;
    }
    StoreSavedHeader(paymentType);
}

// ZNESEK is the sum of the lines' CENA as stored (unit prices: quantity,
// discount and VAT are not applied). The office's tools read the field so.
void CHeaderPage::StoreSavedHeader(const std::string& payment) {
    if (auto glavedok = store::OpenTableChecked(store::TablePath("glavedok"), true)) {
        // TIP_PLAC goes into the first record only. An empty glavedok leaves the status Ok and
        // writes nothing.
        Status s = glavedok->First() ? glavedok->SetText("TIP_PLAC", Bytes(payment)) : Status::Ok();
        if (Status closed = glavedok->Close(); s.ok()) s = closed;
        if (!s.ok()) {
            Messages().Show(texts::kCannotOpenTable);
            return;
        }
    }
    // The list is released before vsebdok is opened, so the grid holds no handle on it while it is
    // read.
    LinesReleased released;
    double sum = 0;
    {
        auto vsebdok = store::DataTable::Open(store::TablePath("vsebdok"));
        if (!vsebdok.ok()) {
            Messages().Show(texts::kCannotOpenTable);
            return;
        }
        // For example, lines with CENA 2.50 (quantity 3) and 4.00 (quantity 1) give ZNESEK 6.50.
        for (bool on = vsebdok->First(); on; on = vsebdok->Next()) sum += vsebdok->Number("CENA");
    }  // only read: closing has nothing to store
    auto glavedok = store::OpenTableChecked(store::TablePath("glavedok"), true);
    if (!glavedok) return;
    // A table with no record leaves the amount unwritten and says so.
    if (!glavedok->First()) {
        Messages().Show(texts::kAmountNotUpdated);
        return;
    }
    Status s = glavedok->SetNumber("ZNESEK", sum);
    if (Status closed = glavedok->Close(); s.ok()) s = closed;
    if (!s.ok()) {
        Messages().Show(texts::kAmountNotUpdated);
        return;
    }
    ShowMembers();
}

void CHeaderPage::Finish() {
    ReadControls();
    // A payment type must be chosen before the two confirmations are asked.
    if (form().Selected(IDC_PAYMENT_TYPE) < 0) {
        Messages().Show(texts::kFillFields);
        return;
    }
    if (!Messages().AskYesNo(texts::kAskFinish)) return;
    if (!Messages().AskYesNo(texts::kAskFinishSure)) return;
    // The list is not bound again, because the dialog ends right after.
    if (CLinesPage* lines = OpenLinesPage()) lines->ReleaseList();
    // The dialog ends whatever finishing reported: its messages told why.
    store::FinishDocument();
    if (window::Dialog* dlg = dialog()) dlg->EndDialog(window::IDOK);
}

void CHeaderPage::Cancel() {
    if (!Messages().AskYesNo(texts::kAskCancel)) return;
    // Cancelling asks only once and does not check the payment type.
    if (CLinesPage* lines = OpenLinesPage()) lines->ReleaseList();
    store::CancelOpenDocument();
    if (window::Dialog* dlg = dialog()) dlg->EndDialog(window::IDCANCEL);
}

}  // namespace vux::sales
