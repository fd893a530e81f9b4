// The transfer to the host: an open document finished on request, the
// archive copied to the transfer folder (host_copies.h) and, on request,
// emptied. The questions and messages go through the window layer's message
// boxes; the progress lines go to a TransferLog (the dialog's list box).
#pragma once

#include <string>

#include "store/archive_emptying.h"

namespace vux::exchange {

class TransferLog {
  public:
    virtual ~TransferLog() = default;
    virtual void Clear() = 0;
    virtual void Add(const std::string& line) = 0;
};

// One press of "Prenos". `transferFolder` is the setting PRENOS_DIR, a
// device path (empty when not set).
void RunTransfer(const std::string& transferFolder, TransferLog& log);

// Empties glavearh, then vseb_arh, under the store's emptying record
// (store/archive_emptying.h): a crash or a failed write between the two is
// completed at the next start or before anything is archived again; the
// host has the copies, and headers must not be dropped while their lines
// stay. False when the emptying is not complete ("Ne morem brisati tabele"
// was shown).
bool EmptyArchive();

// At start-up, before anything else touches the archive: completes a copy
// commit or an emptying that a crash interrupted, and removes working files
// that a crash left in `transferFolder` (PRENOS_DIR) before a commit began.
// True when there was anything.
bool CompleteInterruptedTransfer(const std::string& transferFolder = {});

inline constexpr const char* kEmptyingRecord = store::kEmptyingRecord;

}  // namespace vux::exchange
