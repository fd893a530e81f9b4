// The four files the host collects from the transfer folder (prenglav.DBF,
// prenglav.IDX, prenvseb.DBF, prenvseb.IDX: byte copies of the archive
// tables and their indexes) and how they are put there so that the host
// never reads half a file or a mix of two transfers:
//   1. stage: each copy is written beside its target under a working name
//      ("<target>.vuxnew") and synced;
//   2. commit: only when all four are staged, an intent record naming the
//      transfer folder is stored in the data folder, the four working files
//      are renamed over their targets, the folder is synced and the record
//      removed. A crash inside the commit is completed at the next start
//      (CompleteInterruptedCommit), so the folder ends with all old or all
//      new copies.
// Every step goes through the file seam (platform/file_system.h).
#pragma once

#include <array>
#include <string>

#include "platform/status.h"

namespace vux::exchange {

// One copy, as device paths (the texts the transfer lists).
struct HostCopy {
    std::string source;  // "\My documents\vux\glavearh.DBF"
    std::string target;  // transfer folder + "\prenglav.DBF"
};

// In the order they are copied: headers, their index, lines, their index.
std::array<HostCopy, 4> HostCopies(const std::string& transferFolder);

// The working name a copy is staged under.
std::string StagingName(const std::string& target);

// Writes the source to the copy's working name and syncs it.
Status StageCopy(const HostCopy& copy);
// Removes the working files of the copies (after a failed stage).
void DiscardStaged(const std::array<HostCopy, 4>& copies);
// Renames the four staged files over their targets under the intent record.
// On a failure the record stays, so the next start completes the commit.
Status CommitCopies(const std::string& transferFolder, const std::array<HostCopy, 4>& copies);

// At start-up: finishes a commit that a crash interrupted. A record that was
// not stored whole is dropped (no rename had begun then). True when a record
// was found.
bool CompleteInterruptedCommit();

// The intent record's device path.
inline constexpr const char* kCommitRecord = "\\My documents\\vux\\prenos.int";

}  // namespace vux::exchange
