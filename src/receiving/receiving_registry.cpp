/*
 * Each finder asks the window registry for the object of its type that a living CReceivingDlg has
 * published. ReceivingLinesReleased releases the lines list when it is made and lists the lines
 * again when it is destroyed, so an early return still binds the list again.
 */
#include "receiving/receiving_registry.h"

#include "receiving/receiving_dlg.h"
#include "window/registry.h"

namespace vux::receiving {

CReceivingDlg* OpenReceivingDlg() {
    return window::Registry::Find<CReceivingDlg>();
}
CReceivingHeaderPage* OpenReceivingHeader() {
    return window::Registry::Find<CReceivingHeaderPage>();
}
CReceivingLinesPage* OpenReceivingLines() {
    return window::Registry::Find<CReceivingLinesPage>();
}
CReceivingEntryPage* OpenReceivingEntry() {
    return window::Registry::Find<CReceivingEntryPage>();
}
CReceivingImportPage* OpenReceivingImport() {
    return window::Registry::Find<CReceivingImportPage>();
}

// With no receiving dialog open, lines_ is null and both ends do nothing.
ReceivingLinesReleased::ReceivingLinesReleased() : lines_(OpenReceivingLines()) {
    if (lines_) lines_->ReleaseList();
}

ReceivingLinesReleased::~ReceivingLinesReleased() {
    if (lines_) lines_->ListLines();
}

}  // namespace vux::receiving
