/*
 * Opens, empties and checks tables named by device path without extension, resolving paths through
 * HostPath. The user is told through the current message window when the caller asks for it, and
 * always when emptying fails.
 */
#include "store/tables.h"

#include "platform/files.h"
#include "store/paths.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::store {

bool FileExists(const std::string& devicePath) {
    // A path that cannot be resolved counts as not existing.
    auto path = HostPath(devicePath);
    return path.ok() && files::Exists(path.value());
}

std::optional<DataTable> OpenTableChecked(const std::string& devicePath, bool showMessages) {
    auto& messages = window::CurrentMessages();
    // The .DBF file is checked first, so a missing table gets its own message, separate from a
    // table that exists but cannot be opened.
    if (!FileExists(devicePath + ".DBF")) {
        if (showMessages) messages.Show(FillPlaceholder(texts::kTableMissing, devicePath));
        return std::nullopt;
    }
    auto table = DataTable::Open(devicePath);
    if (!table.ok()) {
        if (showMessages) messages.Show(FillPlaceholder(texts::kCannotOpenTableNamed, devicePath));
        return std::nullopt;
    }
    return std::move(table.value());
}

bool EmptyTable(const std::string& devicePath) {
    auto table = OpenTableChecked(devicePath, false);
    if (!table) {
        window::CurrentMessages().Show(texts::kCannotEmptyTable);
        return false;
    }
    // Both the emptying and the close that stores it must succeed; any failure gives the same
    // message.
    Status emptied = table->DeleteAllAndPack();
    Status closed = table->Close();
    if (!emptied.ok() || !closed.ok()) {
        window::CurrentMessages().Show(texts::kCannotEmptyTable);
        return false;
    }
    return true;
}

bool IsTableEmpty(const std::string& devicePath) {
    auto table = OpenTableChecked(devicePath, false);
    if (!table) return false;
    // Deleted records count: a table whose records are all marked deleted but not packed is not
    // empty.
    return table->RecordCount() < 1;
}

}  // namespace vux::store
