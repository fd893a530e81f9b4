// The intent record of a finish, cancel, receipt import or line change in
// progress, dokument.int in the data folder: stored whole (platform files::StoreWhole) before the
// operation changes anything, and removed when it is done. It holds every
// value the operation will store, as absolute values (a stock row's value
// before and after, the counter to store), so that completing it again after
// a crash or a failed write changes nothing twice. docs/crash-safety.md
// describes the steps; store/documents.cpp runs them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace vux::store {

// One stock row as the operation leaves it. Texts are table bytes.
struct StockTarget {
    std::string artikel;
    bool existed = false;  // false: the operation makes the row
    double before = 0;
    double after = 0;
};

struct DocumentIntent {
    enum class Op { Finish, Cancel, Import, AddLine, MergeLine, DeleteLine };
    // A finish is Archiving until the archive (and a receipt's stock) is
    // synced: a crash then takes the copies back and the document stays
    // open. From Archived on the finish is completed. A cancel is always
    // completed. An import whose record is still there is always taken
    // back: its lines go, and the header when the import stored it. A line
    // added or merged is taken back with its stock (store/line_change.h);
    // a line deletion is completed.
    enum class Phase { Archiving, Archived };

    Op op = Op::Finish;
    Phase phase = Phase::Archiving;
    bool receipt = false;
    std::string number;   // the header's STEVILKA, trailing blanks removed
    std::string kratica;  // the type's KRATICA in splosni (finish)
    std::string counter;  // the type's counter after the finish
    uint32_t headersBefore = 0;  // glavearh records before the finish (import: glavedok)
    uint32_t linesBefore = 0;    // vseb_arh records before the finish (import, lines: vsebdok)
    bool headerMade = false;     // the import stores the receipt's header itself
    uint32_t lineRecNo = 0;      // the vsebdok record a line change is about
    double quantityBefore = 0;   // its KOLICINA before a merge
    // The lines a deletion leaves, in order, each as its fields' stored
    // texts (table bytes).
    std::vector<std::vector<std::string>> keep;
    bool prenosEmptied = false;  // a receipt's prenos was emptied (or could not be)
    std::vector<StockTarget> stock;
};

inline constexpr const char* kDocumentIntentFile = "\\My documents\\vux\\dokument.int";

// Stores the record durably (replacing an earlier one whole).
Status StoreDocumentIntent(const DocumentIntent& intent);
// The stored record; nullopt when there is none or it is not whole (a
// record is stored before anything changes, so a torn one means nothing had
// begun); an error when the file is there but cannot be read.
Result<std::optional<DocumentIntent>> LoadDocumentIntent();
bool DocumentIntentExists();
Status RemoveDocumentIntent();

// The record as text and back (exposed for tests).
std::string FormatDocumentIntent(const DocumentIntent& intent);
std::optional<DocumentIntent> ParseDocumentIntent(const std::string& text);

}  // namespace vux::store
