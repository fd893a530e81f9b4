/*
 * Reads one customer row of kupci by its code, for three look-ups. Each one goes through
 * FindCustomer, which opens the table for that call only, shows the caller's message when it
 * cannot be opened, and seeks the code as a whole value on KUPEC_TAG after converting it from
 * UTF-8 to the table's code page. Callers read fields only when `found` is true and convert each
 * stored text back to UTF-8. The table closes when the returned DataTable leaves scope.
 */
#include "store/customers.h"

#include <optional>

#include "platform/codepage.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::store {
namespace {

// kupci positioned on the customer, or nothing; `openFailure` is shown when
// the table cannot be opened.
std::optional<DataTable> FindCustomer(const std::string& kupec, const char* openFailure,
                                      bool& found) {
    // Cleared before opening, so a table that cannot be opened reads as an unknown customer.
    found = false;
    auto kupci = OpenTableChecked(TablePath("kupci"), false);
    if (!kupci) {
        window::CurrentMessages().Show(openFailure);
        return std::nullopt;
    }
    // SeekExact scans the table when the tag is unusable, so `found` means a whole-value match
    // either way.
    found = kupci->SeekExact("KUPEC_TAG", "KUPEC", CurrentCodePage().FromUtf8(kupec));
    return kupci;
}

std::string Utf8(const std::string& bytes) {
    return CurrentCodePage().ToUtf8(bytes);
}

}  // namespace

std::string LookupCustomerPayer(const std::string& kupec, std::string& skupina) {
    bool found = false;
    auto kupci = FindCustomer(kupec, texts::kCannotOpenCustomers, found);
    // An unknown customer leaves `skupina` untouched and returns an empty payer.
    if (!found) return "";
    // Only SKUPINA is trimmed; PLACNIK keeps its stored blank padding.
    skupina = Utf8(TrimRight(kupci->Text("SKUPINA")));
    return Utf8(kupci->Text("PLACNIK"));
}

bool LookupCustomerClasses(const std::string& kupec, std::string& marznaSk,
                           std::string& rabatnaSk) {
    bool found = false;
    auto kupci = FindCustomer(kupec, texts::kCannotOpenKupci, found);
    if (!found) return false;
    marznaSk = Utf8(kupci->Text("MARZNA_SK"));
    rabatnaSk = Utf8(kupci->Text("RABATNA_SK"));
    return true;
}

void LookupCustomerAddress(const std::string& kupec, std::string& naziv, std::string& naslov,
                           std::string& kraj) {
    bool found = false;
    auto kupci = FindCustomer(kupec, texts::kCannotOpenKupci, found);
    if (!found) return;
    naziv = Utf8(kupci->Text("NAZIV_K1"));
    naslov = Utf8(kupci->Text("NASLOV_K"));
    kraj = Utf8(kupci->Text("KRAJ_K"));
}

}  // namespace vux::store
