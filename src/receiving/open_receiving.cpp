/*
 * Fills the receiving dialog's header either from a newly chosen supplier or from the receipt
 * stored in glavedok, runs the dialog modally and then settles a receipt that an import filled.
 * Both ways in go through Run, so AfterReceivingDialog follows every DoModal. The header fields
 * are set before the dialog's windows exist, because the tab control builds its pages together
 * with the dialog object. Texts read from glavedok are turned from the table's code page into
 * UTF-8.
 */
#include "receiving/open_receiving.h"

#include "platform/codepage.h"
#include "sales/clock_text.h"
#include "receiving/receiving_dlg.h"
#include "receiving/receiving_texts.h"
#include "store/customers.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/paths.h"
#include "store/tables.h"
#include "window/messages.h"

namespace vux::receiving {
namespace {

window::Messages& Messages() {
    return window::CurrentMessages();
}

std::string Utf8(const std::string& bytes) {
    return CurrentCodePage().ToUtf8(bytes);
}

void Run(CReceivingDlg& dlg) {
    dlg.DoModal();
    AfterReceivingDialog(dlg);
}

// Whether glavedok still holds the receipt's header.
bool ReceiptStillOpen() {
    auto glavedok = store::OpenTableChecked(store::TablePath("glavedok"), false);
    return glavedok && glavedok->First();
}

}  // namespace

void OpenNewReceiving(const std::string& number, const std::string& kupec,
                      const std::string& nazivK1, const std::string& naslovK,
                      const std::string& krajK, const std::string& kratica) {
    CReceivingDlg dlg;
    CReceivingHeaderPage& header = dlg.header();
    // When the type cannot be loaded, the dialog still runs, but with an empty header.
    if (!store::LoadDocumentType(kratica)) {
        // The header stays empty: there is no document to store.
        Messages().Show(texts::kCannotReadTypeNew);
    } else {
        const store::DocumentType& type = store::CurrentDocType();
        // The number is the type's prefix, then the type code, then the given number: predpona
        // "P", kratica "PRV" and number "00012" give "PPRV00012".
        header.number = type.predpona + kratica + number;
        header.customerCode = kupec;
        header.customerName = nazivK1;
        header.customerAddress = naslovK;
        header.customerPlace = krajK;
        header.createdDate = sales::DocumentDateNow();
        header.createdTime = sales::DocumentTimeNow();
        header.newDocument = true;
        header.stored = false;
        // An empty description leaves the page's own label. The continuing path uses "Dokument:"
        // instead.
        if (!type.opis.empty()) header.typeLabel = type.opis + ":";
    }
    Run(dlg);
}

void ContinueOpenReceiving(const std::string& requiredKratica) {
    CReceivingDlg dlg;
    CReceivingHeaderPage& header = dlg.header();
    std::string storedKratica;
    {
        auto glavedok = store::OpenTableChecked(store::TablePath("glavedok"), true);
        if (!glavedok) return;
        if (!glavedok->First()) return;
        // The header fields are read by position: number, customer code, date and time, and the
        // type code at field 7.
        header.number = Utf8(glavedok->TextAt(1));
        header.customerCode = Utf8(glavedok->TextAt(2));
        header.createdDate = Utf8(glavedok->TextAt(3));
        header.createdTime = Utf8(glavedok->TextAt(4));
        storedKratica = Utf8(store::TrimRight(glavedok->TextAt(7)));
    }  // only read: closing has nothing to store
    // An empty required type accepts any stored type. A trimmed stored code is compared, so
    // trailing blanks never cause a mismatch.
    if (!requiredKratica.empty() && storedKratica != requiredKratica) {
        Messages().Show(texts::FillText(texts::kOtherTypeOpen, {storedKratica}));
        return;
    }
    // glavedok holds only the customer code, so the name, address and place are looked up by that
    // code.
    store::LookupCustomerAddress(header.customerCode, header.customerName,
                                 header.customerAddress, header.customerPlace);
    if (!store::LoadDocumentType(storedKratica)) {
        Messages().Show(texts::kCannotReadTypeOpen);
        return;
    }
    const std::string& opis = store::CurrentDocType().opis;
    header.typeLabel = opis.empty() ? "Dokument:" : opis + ":";
    header.stored = true;
    Run(dlg);
}

// The lists let go of their tables before the receipt is finished or cancelled.
void AfterReceivingDialog(CReceivingDlg& dialog) {
    dialog.ReleaseLists();
    // Only a receipt that an import filled, and whose header is still in glavedok, is handled. One
    // already closed in the dialog is left as it is.
    if (!dialog.header().importDone || !ReceiptStillOpen()) return;
    // A receipt with no lines is cancelled, and any other is finished.
    if (store::IsTableEmpty(store::TablePath("vsebdok"))) {
        Messages().Show(texts::kCancelling);
        store::CancelOpenReceiving();
    } else {
        Messages().Show(texts::kMustFinish);
        store::FinishReceivingDocument();
    }
}

}  // namespace vux::receiving
