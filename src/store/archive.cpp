/*
 * Copies a document into the archive tables field by field: ArchiveHeader copies the current
 * header record of `from`, and ArchiveLines walks every record of `from`, copying each through
 * CopyLine. Each copy is filled inside AppendWhole, and the first failing set skips the remaining
 * fields and is returned.
 */
#include "store/archive.h"

namespace vux::store {
namespace {

// Eight texts plus ZNESEK, and for lines three texts plus seven numbers, cover all 9 header and 10
// line fields the catalogue lays out.
const char* const kHeaderTexts[] = {"STEVILKA",  "KUPEC",     "DAT_VNOS", "URA_VNOS",
                                    "DAT_IZPIS", "URA_IZPIS", "KRATICA",  "TIP_PLAC"};
const char* const kLineTexts[] = {"STEVILKA", "KRATICA", "ARTIKEL"};
const char* const kLineNumbers[] = {"KOLICINA", "CENA",  "RABAT",   "MARZA",
                                    "MPC",      "DAVEK", "POZICIJA"};

// Each copy is stored in one write: a crash leaves it whole or not there.
Status CopyLine(DataTable& from, DataTable& to) {
    return to.AppendWhole([&](DataTable& line) {
        Status s = Status::Ok();
        for (const char* f : kLineTexts) {
            if (s.ok()) s = line.SetText(f, from.Text(f));
        }
        for (const char* f : kLineNumbers) {
            if (s.ok()) s = line.SetNumber(f, from.Number(f));
        }
        return s;
    });
}

}  // namespace

Status ArchiveHeader(DataTable& from, DataTable& to) {
    return to.AppendWhole([&](DataTable& header) {
        Status s = Status::Ok();
        for (const char* f : kHeaderTexts) {
            if (s.ok()) s = header.SetText(f, from.Text(f));
        }
        if (s.ok()) s = header.SetNumber("ZNESEK", from.Number("ZNESEK"));
        return s;
    });
}

Status ArchiveLines(DataTable& from, DataTable& to) {
    // Stops at the first failing line, leaving the lines already copied in `to`; the walk moves
    // the current record of `from`.
    for (bool on = from.First(); on; on = from.Next()) {
        if (Status s = CopyLine(from, to); !s.ok()) return s;
    }
    return Status::Ok();
}

}  // namespace vux::store
