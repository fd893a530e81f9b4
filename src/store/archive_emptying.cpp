#include "store/archive_emptying.h"

#include "platform/file_system.h"
#include "platform/files.h"
#include "store/paths.h"
#include "store/tables.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::store {
namespace {

bool RecordThere() {
    auto record = HostPath(kEmptyingRecord);
    return record.ok() && io::CurrentFileSystem().IsFile(record.value());
}

// Both tables emptied (again: emptying an empty table changes nothing),
// then the record removed.
bool EmptyBoth() {
    const bool headers = EmptyTable(TablePath("glavearh"));
    const bool lines = EmptyTable(TablePath("vseb_arh"));
    if (!headers || !lines) return false;
    auto record = HostPath(kEmptyingRecord);
    if (record.ok() && files::RemoveDurably(record.value()).ok()) return true;
    // Harmless while it stays (it is completed before anything is archived
    // again), but the emptying is not done until it goes.
    window::CurrentMessages().Show(texts::kCannotEmptyTable);
    return false;
}

}  // namespace

bool EmptyArchive() {
    auto record = HostPath(kEmptyingRecord);
    if (!record.ok() || !files::StoreWhole(record.value(), "glavearh vseb_arh\n").ok()) {
        // Nothing emptied. A record that reached its place after all is
        // completed later, as the user asked.
        window::CurrentMessages().Show(texts::kCannotEmptyTable);
        return false;
    }
    return EmptyBoth();
}

PendingDocument CompletePendingEmptying() {
    if (!RecordThere()) return PendingDocument::None;
    return EmptyBoth() ? PendingDocument::Completed : PendingDocument::Failed;
}

}  // namespace vux::store
