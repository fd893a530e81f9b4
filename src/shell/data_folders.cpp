/*
 * Checks at start-up that the table and transfer folders exist as folders, making them when
 * absent. It then collects the names of the catalogue's required tables whose .DBF files are
 * missing into a single notice.
 */
#include "shell/data_folders.h"

#include <cctype>
#include <string>

#include "platform/files.h"
#include "platform/text.h"
#include "store/catalogue.h"
#include "store/paths.h"
#include "window/messages.h"

namespace vux::shell {
namespace {

// A folder, not just any entry of that name: a file in its place cannot
// hold tables.
bool EnsureFolder(const char* devicePath) {
    auto path = store::HostPath(devicePath);
    if (!path.ok()) return false;
    // An existing folder is accepted as is; otherwise CreateFolder decides the result.
    if (files::IsFolder(path.value())) return true;
    return files::CreateFolder(path.value()).ok();
}

using text::Upper;

}  // namespace

bool CheckDataFolders() {
    auto& messages = window::CurrentMessages();
    if (!EnsureFolder(store::kDataFolder)) {
        messages.Show("Ne morem narediti direktorija za tabele");
        return false;
    }
    if (!EnsureFolder(store::kTransferFolder)) {
        messages.Show("Ne morem narediti direktorija za prenos");
        return false;
    }
    std::string missing;
    for (const store::TableLayout* table : store::RequiredTables()) {
        auto path = store::HostPath(store::TablePath(table->name) + ".DBF");
        // Each missing table, including one whose path cannot be resolved, adds a new line with
        // its name in upper case.
        if (!path.ok() || !files::Exists(path.value())) missing += "\n" + Upper(table->name);
    }
    if (!missing.empty()) messages.Show("Manjkajo tabele:\n" + missing);
    // True even when tables are missing; only the two folder failures above return false.
    return true;
}

}  // namespace vux::shell
