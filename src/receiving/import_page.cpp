#include "receiving/import_page.h"

#include <chrono>

#include "platform/codepage.h"
#include "receiving/entry_page.h"
#include "receiving/header_page.h"
#include "receiving/lines_page.h"
#include "receiving/receiving_registry.h"
#include "receiving/receiving_texts.h"
#include "receiving/transfer_import.h"
#include "store/doc_types.h"
#include "store/document_completion.h"
#include "store/paths.h"
#include "store/receipt_import.h"
#include "store/tables.h"
#include "window/messages.h"
#include "window/window_system.h"

namespace vux::receiving {
namespace {

window::Messages& Messages() {
    return window::CurrentMessages();
}

std::string Bytes(const std::string& utf8) {
    return CurrentCodePage().FromUtf8(utf8);
}

// Moves the bar and adds log lines as the import goes; the screen is
// repainted when the bar has moved, no more often than it can show.
class PageProgress : public ImportObserver {
  public:
    explicit PageProgress(window::Form& form) : form_(form) {}

    void Progress(int percent) override {
        if (percent == shown_) return;
        shown_ = percent;
        form_.SetProgress(CReceivingImportPage::IDC_PROGRESS, percent);
        const auto now = std::chrono::steady_clock::now();
        if (percent == 100 || now - painted_ >= kFrame) {
            painted_ = now;
            window::UpdateScreen();
        }
    }
    void Log(const std::string& line) override {
        form_.AddItem(CReceivingImportPage::IDC_LOG, line);
        window::UpdateScreen();
    }

  private:
    static constexpr std::chrono::milliseconds kFrame{20};
    window::Form& form_;
    int shown_ = -1;
    std::chrono::steady_clock::time_point painted_{};
};

}  // namespace

CReceivingImportPage::CReceivingImportPage(window::Rect area)
    : Page("CReceivingImportPage", window::Form("", area.width, area.height)) {
    window::Form& f = form();
    f.AddButton(IDC_IMPORT, "Prenos iz tabele", {4, 4, 140, 24});
    window::Control bar;
    bar.id = IDC_PROGRESS;
    bar.kind = window::ControlKind::ProgressBar;
    bar.rect = {4, 34, area.width - 8, 16};
    bar.visible = false;
    f.Add(bar);
    window::Control log;
    log.id = IDC_LOG;
    log.kind = window::ControlKind::ListBox;
    log.rect = {4, 56, area.width - 8, area.height - 60};
    f.Add(log);
}

bool CReceivingImportPage::OnCommand(int id) {
    if (id != IDC_IMPORT) return false;
    ImportFromTransferTable();
    return true;
}

// The import is whole or nothing: it runs under the store's intent record
// (store/receipt_import.h), which a crash or a failed write leaves to be
// taken back, header and all when the import stored it. Whether there is
// anything to import is known before the record and the header are stored;
// when there is not, the header is stored alone and kept, as before.
void CReceivingImportPage::ImportFromTransferTable() {
    CReceivingHeaderPage* header = OpenReceivingHeader();
    CReceivingLinesPage* lines = OpenReceivingLines();
    if (lines && lines->grid().RecordCount() >= 1) {
        Messages().Show(texts::kFinishFirst);
        return;
    }
    if (!Messages().AskYesNo(texts::kImportQuestion)) return;
    if (!header) return;
    if (lines) lines->ReleaseList();
    if (CReceivingEntryPage* entry = OpenReceivingEntry()) {
        entry->grid().DetachTable();
        entry->form().SetGrid(CReceivingEntryPage::IDC_GRID, &entry->grid());
    }
    const char* stop = nullptr;  // why nothing is imported
    {
        auto prenos = store::OpenTableChecked(store::TablePath("prenos"), false);
        auto vsebdok = store::OpenTableChecked(store::TablePath("vsebdok"), false);
        if (!prenos) {
            stop = texts::kNoTransferTable;
        } else if (!vsebdok) {
            stop = texts::kCannotOpenTable;
        } else if (prenos->RecordCount() == 0) {
            stop = texts::kTransferEmpty;
        }
    }  // only read: closing has nothing to store
    std::optional<store::DocumentIntent> intent;
    if (!stop) {
        intent = store::BeginReceiptImport(Bytes(header->number), !header->IsHeaderStored());
        if (!intent) return;
    }
    if (!header->IsHeaderStored() && !header->ConfirmReceivingHeader()) {
        if (intent) TakeBack(*intent);
        return;
    }
    if (stop) {
        Messages().Show(stop);
        return;
    }
    auto prenos = store::OpenTableChecked(store::TablePath("prenos"), false);
    auto vsebdok = store::OpenTableChecked(store::TablePath("vsebdok"), false);
    if (!prenos || !vsebdok) {
        TakeBack(*intent);
        Messages().Show(texts::kCannotOpenTable);
        return;
    }
    window::Form& f = form();
    f.SetVisible(IDC_IMPORT, false);  // for the rest of the dialog
    f.SetVisible(IDC_PROGRESS, true);
    header->importDone = true;
    f.SetProgress(IDC_PROGRESS, 0);
    f.SetItems(IDC_LOG, {});
    f.AddItem(IDC_LOG, texts::kLogStart);
    window::UpdateScreen();

    PageProgress progress(f);
    const ImportCounts counts = ImportTransferRecords(*prenos, *vsebdok, header->number,
                                                      store::CurrentDocType().kratica, progress);

    f.AddItem(IDC_LOG, texts::kLogEnd);
    f.AddItem(IDC_LOG, "");
    f.SetVisible(IDC_PROGRESS, false);
    // Synced by closing; then the record goes and the import is whole.
    const bool stored = vsebdok->Close().ok() && store::EndReceiptImport().ok();
    (void)prenos->Close();  // only read
    // Lines that did not reach the disk are not reported as transferred:
    // the import is taken back whole.
    if (!stored) TakeBack(*intent);
    if (lines) lines->ListLines();
    if (!stored) {
        f.AddItem(IDC_LOG, texts::kCannotOpenTable);
        Messages().Show(texts::kCannotOpenTable);
        return;
    }
    const std::string report =
        counts.failed == 0
            ? texts::FillText(texts::kReport, {std::to_string(counts.transferred)})
            : texts::FillText(texts::kReportWithFailures,
                       {std::to_string(counts.transferred), std::to_string(counts.failed)});
    f.AddItem(IDC_LOG, report);
    Messages().Show(report);
}

void CReceivingImportPage::TakeBack(const store::DocumentIntent& intent) {
    // When even that fails the record stays and the next look at the open
    // document takes the import back.
    if (!store::RollBackImport(intent)) return;
    if (CReceivingHeaderPage* header = OpenReceivingHeader(); header && intent.headerMade) {
        header->ForgetStoredHeader();
    }
}

}  // namespace vux::receiving
