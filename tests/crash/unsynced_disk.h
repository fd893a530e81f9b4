// The real disk without its syncs, for the crash harness's runs that end
// the process or fail a write: what a process wrote stays in the system's
// cache for the next one, so waiting for the device changes nothing that
// these runs can see, and dropping the wait makes a crash point cheap. The
// power cut runs on the memory file system, which keeps its own account of
// what was synced. The file seam above still counts every sync as a
// durable step, so the steps are numbered as in the program.
#pragma once

#include "platform/file_system.h"

namespace vux::crash {

io::FileSystem& UnsyncedDisk();

}  // namespace vux::crash
