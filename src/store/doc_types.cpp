#include "store/doc_types.h"

#include <cctype>
#include <climits>

#include "platform/codepage.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::store {
namespace {

std::string Utf8(const std::string& bytes) {
    return CurrentCodePage().ToUtf8(bytes);
}
std::string Bytes(const std::string& utf8) {
    return CurrentCodePage().FromUtf8(utf8);
}

std::optional<DataTable> OpenSplosni(const char* failure) {
    auto splosni = OpenTableChecked(TablePath("splosni"), false);
    if (!splosni) window::CurrentMessages().Show(failure);
    return splosni;
}

// Headers and lines keep only the first five characters of a type's KRATICA,
// so an open document names a longer type by its cut form. A type is found by
// its whole code first; a five-character code that has no row of its own
// also finds the type whose code, cut to five, equals it (still a whole-value
// comparison of the cut form, never a match by beginning alone).
constexpr size_t kStoredKraticaWidth = 5;

bool FindDocumentType(DataTable& splosni, const std::string& kratica) {
    if (splosni.SeekExact("KRAT_TAG", "KRATICA", kratica)) return true;
    const std::string wanted = TrimRight(kratica);
    if (wanted.size() != kStoredKraticaWidth) return false;
    for (bool on = splosni.First(); on; on = splosni.Next()) {
        if (TrimRight(splosni.Text("KRATICA").substr(0, kStoredKraticaWidth)) == wanted) {
            return true;
        }
    }
    return false;
}

}  // namespace

DocumentType& CurrentDocType() {
    static DocumentType type;
    return type;
}

long long CounterValue(const std::string& counter) {
    size_t i = 0;
    while (i < counter.size() && std::isspace(static_cast<unsigned char>(counter[i]))) ++i;
    bool negative = false;
    if (i < counter.size() && (counter[i] == '+' || counter[i] == '-')) {
        negative = counter[i++] == '-';
    }
    long long value = 0;
    for (; i < counter.size() && std::isdigit(static_cast<unsigned char>(counter[i])); ++i) {
        if (value > (LLONG_MAX - 9) / 10) break;  // far beyond any counter width
        value = value * 10 + (counter[i] - '0');
    }
    return negative ? -value : value;
}

std::string PadLeftZeros(const std::string& text, int width) {
    if (static_cast<int>(text.size()) >= width) return text;
    return std::string(static_cast<size_t>(width) - text.size(), '0') + text;
}

bool LoadDocumentType(const std::string& kratica) {
    auto splosni = OpenSplosni(texts::kCannotOpenTable);
    if (!splosni || !FindDocumentType(*splosni, Bytes(kratica))) return false;
    DocumentType& type = CurrentDocType();
    const std::string sign = splosni->Text("V_ZALOGO");
    if (sign == "+") type.stockSign = 1;
    if (sign == "0") type.stockSign = 0;
    if (sign == "-") type.stockSign = -1;
    type.predpona = Utf8(TrimRight(splosni->Text("PREDPONA")));
    type.kratica = Utf8(TrimRight(splosni->Text("KRATICA")));
    type.nextNumber = std::to_string(CounterValue(TrimRight(splosni->Text("STEVILKA"))) + 1);
    if (auto valuta = Trim(splosni->Text("LOK_VALUTA")); !valuta.empty()) {
        type.lokValuta = Utf8(valuta);
    }
    if (auto opis = Trim(splosni->Text("OPIS")); !opis.empty()) type.opis = Utf8(opis);
    return true;
}

std::string MenuForKratica(const std::string& kratica) {
    auto splosni = OpenSplosni(texts::kCannotOpenSplosni);
    if (!splosni || !FindDocumentType(*splosni, Bytes(kratica))) return "";
    return Utf8(Trim(splosni->Text("MENU")));
}

bool KraticaForMenu(const std::string& menu, std::string& kratica) {
    auto splosni = OpenSplosni(texts::kCannotOpenSplosni);
    if (!splosni || !splosni->SeekExact("MENU_TAG", "MENU", Bytes(menu))) return false;
    kratica = Utf8(Trim(splosni->Text("KRATICA")));
    return true;
}

std::string NextDocumentNumber(const std::string& menu, const std::string& kratica) {
    auto splosni = OpenSplosni(texts::kCannotOpenTable);
    if (!splosni) return "";
    // The first row of both values in record order, compared as whole values.
    const std::string wantedMenu = TrimRight(Bytes(menu));
    const std::string wantedKratica = TrimRight(Bytes(kratica));
    for (bool on = splosni->First(); on; on = splosni->Next()) {
        if (TrimRight(splosni->Text("MENU")) != wantedMenu ||
            TrimRight(splosni->Text("KRATICA")) != wantedKratica) {
            continue;
        }
        const std::string stored = splosni->Text("STEVILKA");
        const std::string counter = TrimRight(stored);
        CurrentDocType().numberWidth = static_cast<int>(counter.size());
        const std::string next =
            PadLeftZeros(std::to_string(CounterValue(counter) + 1), CurrentDocType().numberWidth);
        // A number whose counter cannot be stored would be given to every
        // later document of the type: say so now, before a document starts.
        if (next.size() > stored.size()) {
            window::CurrentMessages().Show(wantedMenu == "PRE" ? texts::kCannotAdvanceReceiptNumber
                                                               : texts::kCannotAdvanceSalesNumber);
            return "";
        }
        return next;
    }
    return "1";
}

bool NextCounter(const std::string& kratica, std::string& next) {
    next.clear();
    auto splosni = OpenSplosni(texts::kCannotOpenSplosni);
    if (!splosni || !splosni->SeekExact("KRAT_TAG", "KRATICA", Bytes(kratica))) return false;
    const std::string stored = splosni->Text("STEVILKA");
    const std::string counter = TrimRight(stored);
    next = PadLeftZeros(std::to_string(CounterValue(counter) + 1), static_cast<int>(counter.size()));
    // A counter cut by its field would start the numbers again from the top.
    if (next.size() > stored.size()) {
        next.clear();
        return false;
    }
    return true;
}

bool StoreCounter(const std::string& kratica, const std::string& counter) {
    auto splosni = OpenSplosni(texts::kCannotOpenSplosni);
    if (!splosni || !splosni->SeekExact("KRAT_TAG", "KRATICA", Bytes(kratica))) return false;
    // Stored already (a finish completed again after a crash): nothing to do.
    if (CounterValue(TrimRight(splosni->Text("STEVILKA"))) >= CounterValue(counter)) {
        return splosni->Close().ok();
    }
    Status stored = splosni->SetText("STEVILKA", counter);
    Status closed = splosni->Close();
    return stored.ok() && closed.ok();
}

bool IncrementDocumentNumber(const std::string& kratica) {
    std::string next;
    return NextCounter(kratica, next) && StoreCounter(kratica, next);
}

}  // namespace vux::store
