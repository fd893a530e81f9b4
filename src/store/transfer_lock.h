// The transfer lock file "\My documents\vux\vux.rdy" (docs/formats/settings.md): "LOCK" while
// a document is in work and tells the host not to take the data then. The
// program never reads it.
#pragma once

namespace vux::store {

// Creates the file with "LOCK" unless it exists. When it cannot be made the
// user is told (the host would otherwise believe no document is in work);
// false then.
bool SetTransferLock();

// Deletes the file; "Ne morem pobrisati vux.rdy.\rPrenos ni priporocljiv!"
// when it exists and cannot be deleted.
void ReleaseTransferLock();

}  // namespace vux::store
