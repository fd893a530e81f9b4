// The receiving dialog's own program-wide registry: while a CReceivingDlg
// exists it publishes itself and its four pages (apart from the sales
// dialog's), so that the pages reach each other: the entry and import pages
// read the header's number and state and bind the lines page's list again;
// the header page releases it. Each finder returns null when no receiving
// dialog is open.
#pragma once

#include <string>

namespace vux::receiving {

class CReceivingDlg;
class CReceivingHeaderPage;
class CReceivingLinesPage;
class CReceivingEntryPage;
class CReceivingImportPage;

CReceivingDlg* OpenReceivingDlg();
CReceivingHeaderPage* OpenReceivingHeader();
CReceivingLinesPage* OpenReceivingLines();
CReceivingEntryPage* OpenReceivingEntry();
CReceivingImportPage* OpenReceivingImport();

// The lines page's list is released while a page writes vsebdok and bound
// again when it is done (also when it stops early).
class ReceivingLinesReleased {
  public:
    ReceivingLinesReleased();
    ~ReceivingLinesReleased();
    ReceivingLinesReleased(const ReceivingLinesReleased&) = delete;
    ReceivingLinesReleased& operator=(const ReceivingLinesReleased&) = delete;

  private:
    CReceivingLinesPage* lines_;
};

}  // namespace vux::receiving
