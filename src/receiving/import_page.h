// "Datoteka", the import page of the receiving dialog: turns the host's
// delivery (table prenos) into the lines of the open receipt in one step,
// with a progress bar that moves while it runs and a log of the records
// that could not be taken. Runs at most once per dialog; afterwards the
// receipt can take no more lines and the dialog's end finishes it.
#pragma once

#include "store/document_intent.h"
#include "window/window.h"

namespace vux::receiving {

class CReceivingImportPage : public window::Page {
  public:
    enum { IDD = 145, IDC_IMPORT = 1122, IDC_PROGRESS = 1123, IDC_LOG = 1124 };

    explicit CReceivingImportPage(window::Rect area);

    // "Prenos iz tabele".
    void ImportFromTransferTable();

    bool OnCommand(int id) override;

  private:
    // Takes an import back whole (its record says what it stored).
    void TakeBack(const store::DocumentIntent& intent);
};

}  // namespace vux::receiving
