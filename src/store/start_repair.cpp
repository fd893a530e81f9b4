#include "store/start_repair.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/device_root.h"
#include "platform/files.h"
#include "store/archive_emptying.h"
#include "store/catalogue.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/document_completion.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/transfer_lock.h"
#include "xbase/index_table.h"

namespace vux::store {
namespace {

const char* const kWorkTables[] = {"glavedok", "vsebdok", "glavearh", "vseb_arh",
                                   "zaloga",   "splosni", "prenos"};

// Opening a table for writing rebuilds an index that was not stored.
void RebuildUntrustedIndexes(std::vector<std::string>& repaired) {
    xbase::SetIndexRebuiltNotice([&repaired](const std::filesystem::path& index, const Status&) {
        repaired.push_back(index.filename().string());
    });
    for (const char* table : kWorkTables) {
        if (!FileExists(TablePath(table) + ".DBF")) continue;
        auto opened = DataTable::Open(TablePath(table));
        // A rebuilt index that cannot be stored is rebuilt again by the
        // next open for writing; reads go on without it meanwhile.
        if (opened.ok()) (void)opened->Close();
    }
    xbase::SetIndexRebuiltNotice(nullptr);
}

void MatchLockToOpenDocument(std::vector<std::string>& repaired) {
    auto glavedok = OpenTableChecked(TablePath("glavedok"), false);
    if (!glavedok) return;
    const bool open = glavedok->First();
    (void)glavedok->Close();  // only read
    const bool locked = FileExists(kTransferLockFile);
    if (open == locked) return;
    if (open) {
        if (SetTransferLock()) repaired.push_back("vux.rdy");
    } else {
        ReleaseTransferLock();
        if (!FileExists(kTransferLockFile)) repaired.push_back("vux.rdy");
    }
}

// The counter part of an archived number made of prefix, type and counter;
// -1 when the number is not of that type.
long long ArchivedCounter(const std::string& number, const std::string& prefix,
                          const std::string& kratica) {
    const std::string head = prefix + kratica;
    if (number.size() <= head.size() || number.compare(0, head.size(), head) != 0) return -1;
    for (size_t i = head.size(); i < number.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(number[i]))) return -1;
    }
    return std::atoll(number.c_str() + head.size());
}

void RaiseCountersToArchive(std::vector<std::string>& repaired) {
    auto glavearh = OpenTableChecked(TablePath("glavearh"), false);
    if (!glavearh) return;
    std::multimap<std::string, std::string> numbers;  // KRATICA -> STEVILKA
    for (bool on = glavearh->First(); on; on = glavearh->Next()) {
        numbers.emplace(Trim(glavearh->Text("KRATICA")), Trim(glavearh->Text("STEVILKA")));
    }
    (void)glavearh->Close();  // only read
    auto splosni = OpenTableChecked(TablePath("splosni"), false);
    if (!splosni) return;
    std::vector<std::string> raisedTypes;
    for (bool on = splosni->First(); on; on = splosni->Next()) {
        const std::string kratica = Trim(splosni->Text("KRATICA"));
        const std::string prefix = Trim(splosni->Text("PREDPONA"));
        const std::string counter = Trim(splosni->Text("STEVILKA"));
        long long highest = CounterValue(counter);
        auto [from, to] = numbers.equal_range(kratica);
        for (auto it = from; it != to; ++it) {
            highest = std::max(highest, ArchivedCounter(it->second, prefix, kratica));
        }
        if (highest == CounterValue(counter)) continue;
        const std::string raised =
            PadLeftZeros(std::to_string(highest), static_cast<int>(counter.size()));
        if (splosni->SetText("STEVILKA", raised).ok()) raisedTypes.push_back("splosni " + kratica);
    }
    // Only counters that were stored count as repaired; the others are
    // raised again at the next start after a crash.
    if (splosni->Close().ok()) repaired.insert(repaired.end(), raisedTypes.begin(), raisedTypes.end());
}

// A print that the crash interrupted leaves its scratch tables, perhaps half
// made; every print makes them afresh, so they simply go (nothing to tell).
void RemovePrintScratchTables() {
    for (const TableLayout& layout : Catalogue()) {
        if (layout.role != TableRole::Temporary) continue;
        for (const char* extension : {".dbf", ".cdx"}) {
            const std::filesystem::path path =
                CurrentDeviceRoot().ResolveOrEmpty(TablePath(layout.name) + extension);
            if (!path.empty()) (void)files::Remove(path);
        }
    }
}

}  // namespace

std::vector<std::string> RepairAfterCrash() {
    std::vector<std::string> repaired;
    RebuildUntrustedIndexes(repaired);
    // An emptying of the archive that the crash interrupted, before any
    // document could be archived again.
    if (CompletePendingEmptying() == PendingDocument::Completed) repaired.push_back("prazni.int");
    // A finish or cancel that the crash interrupted, before the lock and the
    // counters are matched to what it leaves.
    const PendingDocument pending = CompletePendingDocument();
    if (pending == PendingDocument::Completed || pending == PendingDocument::RolledBack) {
        repaired.push_back("dokument.int");
    }
    for (const char* record : {kDocumentIntentFile, kEmptyingRecord}) {
        // A record that was never put in place: nothing had begun.
        if (auto working = HostPath(std::string(record) + ".new"); working.ok()) {
            (void)files::Remove(working.value());
        }
    }
    MatchLockToOpenDocument(repaired);
    RaiseCountersToArchive(repaired);
    RemovePrintScratchTables();
    return repaired;
}

bool MarkRunning() {
    auto mark = HostPath(kRunningMark);
    if (!mark.ok()) return false;
    const bool there = files::Exists(mark.value());
    // Without the mark a crash of this run goes unrepaired at the next
    // start until the next one that finds it; nothing to tell the user now.
    if (!there) (void)files::WriteAll(mark.value(), "");
    return there;
}

void ClearRunningMark() {
    auto mark = HostPath(kRunningMark);
    // A mark that stays only makes the next start look for repairs.
    if (mark.ok()) (void)files::Remove(mark.value());
}

}  // namespace vux::store
