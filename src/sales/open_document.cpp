/*
 * Opens the document dialog in one of three ways: a new document from the customer selection's
 * choices, the document already in glavedok, or an archived header shown read-only. Each path
 * fills the header page, sets the lines page's choice between working and archived lines and the
 * articles page's flags, then hands the dialog to Run. Run shows the dialog modally and releases
 * its lists once it closes. The two paths that start from stored records take the customer's name,
 * address, place and price list from kupci through FillCustomer. Table fields hold code-page bytes
 * and are converted to UTF-8 before they reach the pages.
 */
#include "sales/open_document.h"

#include <cstdlib>

#include "platform/codepage.h"
#include "sales/clock_text.h"
#include "sales/document_dlg.h"
#include "sales/sales_texts.h"
#include "store/customers.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/paths.h"
#include "store/tables.h"
#include "window/messages.h"

namespace vux::sales {
namespace {

window::Messages& Messages() {
    return window::CurrentMessages();
}

std::string Utf8(const std::string& bytes) {
    return CurrentCodePage().ToUtf8(bytes);
}

// Name, address and place of the customer, and its price list (1 when the
// customer is unknown or kupci cannot be read).
void FillCustomer(CHeaderPage& header) {
    // Set first so that every early exit, whether kupci cannot be opened or the code is not found,
    // leaves price list 1.
    header.priceList = 1;
    auto kupci = store::DataTable::Open(store::TablePath("kupci"));
    if (!kupci.ok()) {
        Messages().Show(texts::kCannotOpenKupci);
        return;
    }
    // The header keeps the code in UTF-8, but the KUPEC index holds code-page bytes, so the key is
    // converted back before seeking.
    const std::string code = CurrentCodePage().FromUtf8(header.customerCode);
    if (kupci->SeekExact("KUPEC_TAG", "KUPEC", code)) {
        header.priceList = PriceListFromCenik(kupci->Text("CENIK"));
        header.customerName = Utf8(store::TrimRight(kupci->Text("NAZIV_K1")));
        header.customerAddress = Utf8(store::TrimRight(kupci->Text("NASLOV_K")));
        header.customerPlace = Utf8(store::TrimRight(kupci->Text("KRAJ_K")));
    }
    // Only read: closing (when `kupci` goes) has nothing to store.
}

std::string CustomerGroup(const std::string& kupec) {
    // The group starts empty and ends as whatever LookupCustomerPayer leaves in it; the lookup's
    // return value is not consulted.
    std::string skupina;
    store::LookupCustomerPayer(kupec, skupina);
    return skupina;
}

void Run(CDocumentDlg& dlg) {
    dlg.DoModal();
    // Lists are released only after the modal loop returns, so the pages keep their tables bound
    // while the dialog is shown.
    dlg.ReleaseLists();
}

}  // namespace

int PriceListFromCenik(const std::string& cenik) {
    const std::string text = store::Trim(cenik);
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // Examples: " 3 " trims to "3" and gives 3; "5" is out of range and gives 1; "2a" stops strtol
    // at 'a', so *end is not the terminator and the result is 1; an empty text gives 1 by the
    // first test.
    if (text.empty() || *end != '\0' || value < 1 || value > 4) return 1;
    return static_cast<int>(value);
}

void OpenNewDocument(const NewDocument& document) {
    CDocumentDlg dlg;
    CHeaderPage& header = dlg.header();
    if (!store::LoadDocumentType(document.kratica)) {
        Messages().Show(texts::kCannotReadSplosneNew);
        header.typeMissing = true;
        header.editable = false;
    } else {
        // For example, prefix "05", kratica "RAC" and number "000123" give "05RAC000123", which is
        // 11 characters and within the limit.
        header.number = Utf8(store::CurrentDocType().predpona) + document.kratica +
                        document.numberText;
        // STEVILKA keeps at most its 12 characters.
        header.number = Utf8(CurrentCodePage().FromUtf8(header.number).substr(0, 12));
        header.marginClass = document.marznaSk;
        header.discountClass = document.rabatnaSk;
        header.customerCode = document.kupec;
        header.createdDate = DocumentDateNow();
        header.createdTime = DocumentTimeNow();
        header.kratica = document.kratica;
        header.customerName = document.nazivK1;
        header.customerAddress = document.naslovK;
        header.customerPlace = document.krajK;
        header.editable = true;
        header.fromCustomerDialog = true;
        header.stored = false;
        header.priceList = document.priceList >= 1 && document.priceList <= 4
                               ? document.priceList
                               : 1;
        dlg.articles().documentActive = true;
        dlg.articles().customerGroup = document.skupina;
    }
    dlg.lines().showWorkingLines = true;
    Run(dlg);
}

void ContinueOpenDocument(const std::string& requiredKratica) {
    CDocumentDlg dlg;
    CHeaderPage& header = dlg.header();
    {
        // The inner block ends glavedok's scope before kupci and the document type are read.
        auto glavedok = store::OpenTableChecked(store::TablePath("glavedok"), true);
        if (!glavedok) return;
        if (!glavedok->First()) return;
        header.number = Utf8(store::TrimRight(glavedok->TextAt(1)));
        header.customerCode = Utf8(store::TrimRight(glavedok->TextAt(2)));
        header.createdDate = Utf8(store::TrimRight(glavedok->TextAt(3)));
        header.createdTime = Utf8(store::TrimRight(glavedok->TextAt(4)));
        header.printedDate = Utf8(store::TrimRight(glavedok->TextAt(5)));
        header.printedTime = Utf8(store::TrimRight(glavedok->TextAt(6)));
        header.kratica = Utf8(store::TrimRight(glavedok->TextAt(7)));
        header.editable = true;
        // Checked before TIP_PLAC is read: on a mismatch the message names the open document's
        // kratica and the dialog is never shown.
        if (!requiredKratica.empty() && header.kratica != requiredKratica) {
            std::string text = texts::kDocumentOfType;
            text.replace(text.find("%s"), 2, header.kratica);
            Messages().Show(text);
            return;
        }
        header.storedPaymentType = Utf8(store::Trim(glavedok->Text("TIP_PLAC")));
    }  // only read: closing has nothing to store
    FillCustomer(header);
    std::string marza, rabat;
    // Margin and discount classes change only when the lookup succeeds; otherwise they keep the
    // values the dialog was built with.
    if (store::LookupCustomerClasses(header.customerCode, marza, rabat)) {
        header.marginClass = marza;
        header.discountClass = rabat;
    }
    if (!store::LoadDocumentType(header.kratica)) {
        Messages().Show(texts::kCannotReadSplosnoContinue);
        return;
    }
    const std::string& opis = store::CurrentDocType().opis;
    // For example, OPIS "Racun" gives the label "Racun:", and an empty OPIS gives the fixed
    // "Dokument:".
    header.typeLabel = opis.empty() ? "Dokument:" : Utf8(opis) + ":";
    header.stored = true;
    dlg.lines().showWorkingLines = true;
    dlg.articles().documentActive = true;
    dlg.articles().customerGroup = CustomerGroup(header.customerCode);
    Run(dlg);
}

void ViewArchivedDocument(const ArchivedHeader& archived) {
    CDocumentDlg dlg;
    CHeaderPage& header = dlg.header();
    // Archived fields are only trimmed, not converted, because ArchivedHeader's texts already
    // arrive in UTF-8.
    header.number = store::TrimRight(archived.stevilka);
    header.customerCode = store::TrimRight(archived.kupec);
    header.createdDate = store::TrimRight(archived.datVnos);
    header.createdTime = store::TrimRight(archived.uraVnos);
    header.printedDate = store::TrimRight(archived.datIzpis);
    header.printedTime = store::TrimRight(archived.uraIzpis);
    header.kratica = store::TrimRight(archived.kratica);
    header.paymentTypeText = store::Trim(archived.tipPlac);
    header.editable = false;
    dlg.articles().archiveView = true;
    dlg.articles().documentActive = false;
    FillCustomer(header);
    dlg.lines().showWorkingLines = false;
    dlg.articles().customerGroup = CustomerGroup(header.customerCode);
    Run(dlg);
}

}  // namespace vux::sales
