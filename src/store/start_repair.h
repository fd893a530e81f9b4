// What start-up puts right after the program ended unexpectedly (a crash, a
// power cut) before the user works again: indexes whose last changes were
// not stored are rebuilt, the transfer lock is made to agree with the open
// document, and a document type's counter is raised to the highest number
// already archived, so a finished document's number is never given out
// again. It runs only after a run that did not end normally (MarkRunning).
#pragma once

#include <string>
#include <vector>

namespace vux::store {

// What was repaired, for one message to the user; empty when nothing was.
std::vector<std::string> RepairAfterCrash();

// The mark of a running program, "\My documents\vux\vux.run": made at
// start, removed by a normal end ("Izhod"). True when it was there already:
// the last run did not end normally, and RepairAfterCrash is due.
bool MarkRunning();
void ClearRunningMark();

inline constexpr const char* kRunningMark = "\\My documents\\vux\\vux.run";

}  // namespace vux::store
