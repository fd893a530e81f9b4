/*
 * Shows the receipt's number, supplier and creation texts from members set before the window is
 * made, and moves the page between two button states. Before the header is stored only "Potrdi" is
 * enabled; once stored, "Preklici", "Tiskaj" and "Zakljuci" are enabled instead.
 * ConfirmReceivingHeader appends the glavedok record, switches the buttons and sets the transfer
 * lock, while ForgetStoredHeader switches them back. Finish and Cancel ask first, make the lines
 * page release its list, run the store's finish or cancel, and end the dialog.
 */
#include "receiving/header_page.h"

#include "platform/codepage.h"
#include "receiving/lines_page.h"
#include "receiving/receiving_registry.h"
#include "receiving/receiving_texts.h"
#include "sales/clock_text.h"
#include "store/append_record.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/documents.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/transfer_lock.h"
#include "window/messages.h"

namespace vux::receiving {
namespace {

window::Messages& Messages() {
    return window::CurrentMessages();
}

std::string Bytes(const std::string& utf8) {
    return CurrentCodePage().FromUtf8(utf8);
}

}  // namespace

CReceivingHeaderPage::CReceivingHeaderPage(window::Rect area)
    : Page("CReceivingHeaderPage", window::Form("", area.width, area.height)) {
    window::Form& f = form();
    f.AddLabel(IDC_TITLE, "Prevzem", {4, 4, 120, 16});
    f.AddLabel(IDC_TYPE_LABEL, "Dokument:", {4, 22, 96, 16});
    f.AddLabel(IDC_NUMBER, "", {102, 22, 130, 16});
    f.AddLabel(IDC_CUSTOMER_CODE, "", {4, 46, 228, 16});
    f.AddLabel(IDC_CUSTOMER_NAME, "", {4, 62, 228, 16});
    f.AddLabel(IDC_CUSTOMER_ADDRESS, "", {4, 78, 228, 16});
    f.AddLabel(IDC_CUSTOMER_PLACE, "", {4, 94, 228, 16});
    f.AddLabel(IDC_CREATED_LABEL, "Narejen:", {4, 118, 60, 16});
    f.AddLabel(IDC_CREATED_DATE, "", {66, 118, 90, 16});
    f.AddLabel(IDC_CREATED_TIME, "", {160, 118, 70, 16});
    f.AddButton(IDC_CONFIRM, "Potrdi", {4, 150, 112, 24});
    f.AddButton(IDC_FINISH, "Zakljuci", {120, 150, 112, 24});
    f.AddButton(IDC_PRINT, "Tiskaj", {4, 180, 112, 24});
    f.AddButton(IDC_CANCEL_DOC, "Preklici", {120, 180, 112, 24});
    // As in the dialog template: only "Potrdi" starts enabled.
    f.SetEnabled(IDC_FINISH, false);
    f.SetEnabled(IDC_PRINT, false);
    f.SetEnabled(IDC_CANCEL_DOC, false);
}

// A stored header enables the document buttons. A page that is neither new nor stored enables only
// "Tiskaj", and "Preklici" keeps the state it already had. A new unstored page keeps the
// constructor's state.
void CReceivingHeaderPage::OnInit() {
    window::Form& f = form();
    if (stored) {
        f.SetEnabled(IDC_CONFIRM, false);
        for (int id : {IDC_CANCEL_DOC, IDC_PRINT, IDC_FINISH}) f.SetEnabled(id, true);
    } else if (!newDocument) {
        // An empty header (the new receipt's type could not be loaded).
        f.SetEnabled(IDC_CONFIRM, false);
        f.SetEnabled(IDC_FINISH, false);
        f.SetEnabled(IDC_PRINT, true);
    }
    ShowMembers();
    // This is reset on every init, so the block on manual lines in the entry page holds only after
    // an import in this showing.
    importDone = false;
}

void CReceivingHeaderPage::ShowMembers() {
    window::Form& f = form();
    // The supplier's texts come as stored in kupci; the labels show them
    // without their padding.
    f.SetText(IDC_TYPE_LABEL, typeLabel);
    f.SetText(IDC_NUMBER, store::TrimRight(number));
    f.SetText(IDC_CUSTOMER_CODE, store::TrimRight(customerCode));
    f.SetText(IDC_CUSTOMER_NAME, store::TrimRight(customerName));
    f.SetText(IDC_CUSTOMER_ADDRESS, store::TrimRight(customerAddress));
    f.SetText(IDC_CUSTOMER_PLACE, store::TrimRight(customerPlace));
    f.SetText(IDC_CREATED_DATE, store::TrimRight(createdDate));
    f.SetText(IDC_CREATED_TIME, store::TrimRight(createdTime));
}

bool CReceivingHeaderPage::OnCommand(int id) {
    switch (id) {
        case IDC_CONFIRM:
            ConfirmReceivingHeader();
            return true;
        case IDC_FINISH:
            Finish();
            return true;
        case IDC_CANCEL_DOC:
            Cancel();
            return true;
        case IDC_PRINT:
            // The click is taken without doing anything, so it does not reach the dialog.
            return true;  // receipts are not printed
        default:
            return false;
    }
}

bool CReceivingHeaderPage::ConfirmReceivingHeader() {
    const std::string& kratica = store::CurrentDocType().kratica;
    // A page without a document (its type could not be loaded) must not
    // store a header without a number.
    if (kratica.empty() || (!newDocument && !stored)) {
        Messages().Show(texts::kNoKratica);
        return false;
    }
    // A header already stored returns success without writing a second record.
    if (stored) return true;
    auto glavedok = store::OpenTableChecked(store::TablePath("glavedok"), true);
    if (!glavedok) return false;
    // The moment of confirmation, not the time shown since opening.
    const std::string date = sales::DocumentDateNow();
    const std::string time = sales::DocumentTimeNow();
    // The number and supplier code are written as held, with their padding, unlike the trimmed
    // labels.
    Status s = store::AppendRecord(*glavedok, {{"STEVILKA", Bytes(number)},
                                               {"KUPEC", Bytes(customerCode)},
                                               {"DAT_VNOS", Bytes(date)},
                                               {"URA_VNOS", Bytes(time)},
                                               {"KRATICA", Bytes(kratica)}});
    // Closed either way: a header that was taken back is stored so too.
    if (Status closed = glavedok->Close(); s.ok()) s = closed;
    // s carries the append's failure first and the close's only after a good append. Either
    // failure leaves the page unstored and the lock unset.
    if (!s.ok()) {
        Messages().Show(texts::kCannotOpenTable);
        return false;
    }
    stored = true;
    window::Form& f = form();
    f.SetEnabled(IDC_CONFIRM, false);
    for (int b : {IDC_CANCEL_DOC, IDC_PRINT, IDC_FINISH}) f.SetEnabled(b, true);
    // The transfer lock is set only after the header record is stored.
    store::SetTransferLock();
    return true;
}

// Only the page's state and buttons change here; glavedok is not touched.
void CReceivingHeaderPage::ForgetStoredHeader() {
    stored = false;
    window::Form& f = form();
    f.SetEnabled(IDC_CONFIRM, true);
    for (int b : {IDC_CANCEL_DOC, IDC_PRINT, IDC_FINISH}) f.SetEnabled(b, false);
}

void CReceivingHeaderPage::Finish() {
    // The finish needs two Yes answers; either No returns with nothing changed.
    if (!Messages().AskYesNo(texts::kFinishQuestion)) return;
    if (!Messages().AskYesNo(texts::kFinishConfirm)) return;
    if (CReceivingLinesPage* lines = OpenReceivingLines()) lines->ReleaseList();
    // The dialog ends whatever the finish reports (its messages are its own).
    store::FinishReceivingDocument();
    // Without a dialog the page stays open after the finish.
    if (window::Dialog* dlg = dialog()) dlg->EndDialog(window::IDOK);
}

void CReceivingHeaderPage::Cancel() {
    if (!Messages().AskYesNo(texts::kCancelQuestion)) return;
    if (CReceivingLinesPage* lines = OpenReceivingLines()) lines->ReleaseList();
    store::CancelOpenReceiving();
    // Without a dialog the page stays open after the cancel.
    if (window::Dialog* dlg = dialog()) dlg->EndDialog(window::IDCANCEL);
}

}  // namespace vux::receiving
