#include "store/archive.h"

#include <optional>
#include <vector>

#include "store/doc_types.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::store {
namespace {

const char* const kHeaderTexts[] = {"STEVILKA",  "KUPEC",     "DAT_VNOS", "URA_VNOS",
                                    "DAT_IZPIS", "URA_IZPIS", "KRATICA",  "TIP_PLAC"};
const char* const kLineTexts[] = {"STEVILKA", "KRATICA", "ARTIKEL"};
const char* const kLineNumbers[] = {"KOLICINA", "CENA",  "RABAT",   "MARZA",
                                    "MPC",      "DAVEK", "POZICIJA"};

Status CopyLine(DataTable& from, DataTable& to) {
    Status s = to.AppendBlank();
    for (const char* f : kLineTexts) {
        if (s.ok()) s = to.SetText(f, from.Text(f));
    }
    for (const char* f : kLineNumbers) {
        if (s.ok()) s = to.SetNumber(f, from.Number(f));
    }
    return s;
}

// One stock change made while archiving a receipt, kept to undo it.
struct StockChange {
    std::string artikel;
    double delta;
    bool madeRow;
};

Status ApplyStock(DataTable& zaloga, const std::string& artikel, double delta,
                  std::vector<StockChange>& done) {
    bool found = zaloga.SeekExact("ART_TAG", "ARTIKEL", artikel);
    double start = 0;
    if (found) {
        start = zaloga.Number("ZALOGA");
    } else {
        Status s = zaloga.AppendBlank();
        if (s.ok()) s = zaloga.SetText("ARTIKEL", artikel);
        if (!s.ok()) return s;
    }
    Status s = zaloga.SetNumber("ZALOGA", start + delta);
    if (s.ok()) done.push_back({artikel, delta, !found});
    return s;
}

void UndoStock(DataTable& zaloga, const std::vector<StockChange>& done) {
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        if (!zaloga.SeekExact("ART_TAG", "ARTIKEL", it->artikel)) continue;
        if (it->madeRow) {
            zaloga.DeleteCurrent();
        } else {
            zaloga.SetNumber("ZALOGA", zaloga.Number("ZALOGA") - it->delta);
        }
    }
    zaloga.Pack();
}

}  // namespace

Status ArchiveHeader(DataTable& from, DataTable& to) {
    Status s = to.AppendBlank();
    for (const char* f : kHeaderTexts) {
        if (s.ok()) s = to.SetText(f, from.Text(f));
    }
    if (s.ok()) s = to.SetNumber("ZNESEK", from.Number("ZNESEK"));
    return s;
}

bool ArchiveLines(DataTable& from, DataTable& to, bool updateStock) {
    std::optional<DataTable> zaloga;
    if (updateStock) {
        zaloga = OpenTableChecked(TablePath("zaloga"), false);
        if (!zaloga) {
            window::CurrentMessages().Show(texts::kCannotOpenZaloga);
            return false;
        }
    }
    // Lines first, stock after: a failure while copying has changed no stock.
    for (bool on = from.First(); on; on = from.Next()) {
        if (!CopyLine(from, to).ok()) return false;
    }
    if (!updateStock) return true;
    const int sign = CurrentDocType().stockSign;
    std::vector<StockChange> done;
    for (bool on = from.First(); on; on = from.Next()) {
        const double kolicina = from.Number("KOLICINA");
        if (kolicina == 0) continue;
        if (!ApplyStock(*zaloga, from.Text("ARTIKEL"), sign * kolicina, done).ok()) {
            UndoStock(*zaloga, done);
            return false;
        }
    }
    return zaloga->Close().ok();
}

ArchiveOutcome ArchiveOpenDocument(bool isReceipt) {
    auto glavedok = OpenTableChecked(TablePath("glavedok"), true);
    if (!glavedok) return ArchiveOutcome::Failed;
    auto vsebdok = OpenTableChecked(TablePath("vsebdok"), true);
    if (!vsebdok) {
        window::CurrentMessages().Show(texts::kCannotOpenTable);
        return ArchiveOutcome::Failed;
    }
    auto glavearh = OpenTableChecked(TablePath("glavearh"), true);
    if (!glavearh) return ArchiveOutcome::Failed;
    auto vsebArh = OpenTableChecked(TablePath("vseb_arh"), true);
    if (!vsebArh) return ArchiveOutcome::Failed;

    const uint32_t headersBefore = glavearh->RecordCount();
    const uint32_t linesBefore = vsebArh->RecordCount();
    bool copied = true;
    if (glavedok->First()) copied = ArchiveHeader(*glavedok, *glavearh).ok();
    if (copied && vsebdok->First()) copied = ArchiveLines(*vsebdok, *vsebArh, isReceipt);
    if (!copied) {
        // Take back what reached the archive; the open document stays as it was.
        glavearh->DeleteRecordsFrom(headersBefore + 1);
        vsebArh->DeleteRecordsFrom(linesBefore + 1);
        return ArchiveOutcome::Failed;
    }
    glavedok->DeleteAllAndPack();
    vsebdok->DeleteAllAndPack();
    glavedok->Close();
    vsebdok->Close();
    glavearh->Close();
    vsebArh->Close();
    if (!isReceipt) return ArchiveOutcome::Archived;

    auto prenos = OpenTableChecked(TablePath("prenos"), false);
    if (!prenos || !prenos->DeleteAllAndPack().ok() || !prenos->Close().ok()) {
        window::CurrentMessages().Show(texts::kCannotEmptyPrenos);
        return ArchiveOutcome::ArchivedTransferKept;
    }
    return ArchiveOutcome::Archived;
}

}  // namespace vux::store
