// The start-up check of the data folders and the tables copied from the host.
#pragma once

namespace vux::shell {

// Makes "\My documents\vux" and its "prenos" folder when missing and lists
// the missing required tables in one message. False (after a message) only
// when a folder cannot be made: the program must then end. Missing tables
// do not stop the program; whoever needs one reports it on opening.
bool CheckDataFolders();

}  // namespace vux::shell
