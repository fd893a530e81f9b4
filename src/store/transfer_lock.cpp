/*
 * Creates and removes the transfer lock file through HostPath, and tells the user when either
 * cannot be done.
 */
#include "store/transfer_lock.h"

#include "platform/files.h"
#include "store/paths.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::store {

bool SetTransferLock() {
    auto path = HostPath(kTransferLockFile);
    // An existing file already counts as set; its content is not checked.
    if (path.ok() && files::Exists(path.value())) return true;
    if (!path.ok() || !files::WriteAll(path.value(), "LOCK").ok()) {
        window::CurrentMessages().Show(texts::kCannotCreateLock);
        return false;
    }
    return true;
}

void ReleaseTransferLock() {
    auto path = HostPath(kTransferLockFile);
    // A path that cannot be resolved, or a file that is not there, is no error and gives no
    // message.
    if (!path.ok()) return;
    if (files::Exists(path.value()) && !files::Remove(path.value()).ok()) {
        window::CurrentMessages().Show(texts::kCannotDeleteLock);
    }
}

}  // namespace vux::store
