// Moving the open document into the archive tables.
#pragma once

#include "store/data_table.h"

namespace vux::store {

// Appends to `to` a copy of the current header record of `from`.
Status ArchiveHeader(DataTable& from, DataTable& to);

// Appends to `to` a copy of every line of `from`, in record order. With
// `updateStock` every line also adds stockSign x KOLICINA (CurrentDocType)
// to its article's stock, making the stock row when missing whatever the
// negative-stock setting says. When the stock table cannot be opened:
// "Ne morem odpreti tabele zaloga", false, and nothing is copied.
bool ArchiveLines(DataTable& from, DataTable& to, bool updateStock);

enum class ArchiveOutcome {
    Failed,    // nothing changed: the open document is intact
    Archived,  // in the archive; the working tables are empty
    // Archived, but the goods handed over by the host (prenos) could not be
    // removed; the user has been told.
    ArchivedTransferKept,
};

// Copies the open document (glavedok, vsebdok) to glavearh and vseb_arh and
// empties the working tables. A receipt also moves the stock by its lines
// and empties prenos. Any failure before the working tables are emptied
// leaves the open document, the archive and the stock as they were.
ArchiveOutcome ArchiveOpenDocument(bool isReceipt);

}  // namespace vux::store
