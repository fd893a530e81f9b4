#include "exchange/transfer.h"

#include "exchange/host_copies.h"
#include "exchange/transfer_texts.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "store/archive_emptying.h"
#include "store/doc_types.h"
#include "store/documents.h"
#include "store/paths.h"
#include "store/tables.h"
#include "window/messages.h"

namespace vux::exchange {
namespace {

window::Messages& Messages() {
    return window::CurrentMessages();
}

std::string WithMenu(const char* text, const std::string& menu) {
    std::string out(text);
    if (size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, menu);
    return out;
}

bool FolderExists(const std::string& devicePath) {
    auto host = store::HostPath(devicePath);
    return host.ok() && files::IsFolder(host.value());
}

bool FileExists(const std::string& devicePath) {
    auto host = store::HostPath(devicePath);
    return host.ok() && io::CurrentFileSystem().IsFile(host.value());
}

// Step 4: an open document is finished first, so that it travels with the
// archive. False when the transfer stops.
bool FinishOpenDocument(TransferLog& log) {
    std::string kratica, menu;
    if (store::GetOpenDocument(kratica, menu)) return true;
    if (!Messages().AskYesNo(WithMenu(texts::kFinishOpenQuestion, menu))) {
        log.Add(texts::kCancelled);
        return false;
    }
    const bool receipt = menu == "PRE";
    if (!receipt && menu != "IZD") {
        Messages().Show(texts::kUnknownMessage);
        log.Add(texts::kUnknownLine);
        log.Add(texts::kCancelled);
        return false;
    }
    log.Add(receipt ? texts::kFinishingReceipt : texts::kFinishingSale);
    // Finishing loads the open document's own type itself (its sign and its
    // counter) and says why when it cannot finish. The transfer goes on
    // whether or not the document could be finished.
    receipt ? store::FinishReceivingDocument() : store::FinishDocument();
    return true;
}

void Copy(const std::array<HostCopy, 4>& copies, TransferLog& log, bool* allStaged) {
    *allStaged = true;
    for (const HostCopy& copy : copies) {
        log.Add(copy.source);
        log.Add(texts::kArrow);
        log.Add(copy.target);
        const bool ok = StageCopy(copy).ok();
        log.Add(ok ? texts::kCopyOk : texts::kCopyFailed);
        log.Add("");
        if (!ok) *allStaged = false;
    }
}

}  // namespace

void RunTransfer(const std::string& transferFolder, TransferLog& log) {
    log.Clear();
    log.Add(texts::kStart);
    if (transferFolder.empty()) {
        log.Add(texts::kNoFolderSetting);
        Messages().Show(texts::kNoFolderSetting);
        return;
    }
    if (!FolderExists(transferFolder)) {
        log.Add(texts::kFolderMissing);
        Messages().Show(texts::kFolderMissing);
        return;
    }
    if (!FinishOpenDocument(log)) return;

    const std::array<HostCopy, 4> copies = HostCopies(transferFolder);
    if ((FileExists(copies[0].target) || FileExists(copies[2].target)) &&
        !Messages().AskYesNo(texts::kEarlierTransferQuestion)) {
        return;
    }
    bool allStaged = false;
    Copy(copies, log, &allStaged);
    // The earlier copies are replaced only when all four new ones are whole.
    if (!allStaged) {
        DiscardStaged(copies);
        Messages().Show(texts::kCopyErrors);
        return;
    }
    if (!CommitCopies(transferFolder, copies).ok()) {
        Messages().Show(texts::kCopyErrors);
        return;
    }
    if (!Messages().AskYesNo(texts::kEmptyQuestion)) {
        log.Add(texts::kKept);
        log.Add(texts::kSucceeded);
        return;
    }
    log.Add(texts::kEmptying);
    log.Add(EmptyArchive() ? texts::kEmptied : texts::kEmptyErrors);
    log.Add(texts::kEnd);
}

bool EmptyArchive() {
    return store::EmptyArchive();
}

bool CompleteInterruptedTransfer(const std::string& transferFolder) {
    bool found = CompleteInterruptedCommit();
    if (!transferFolder.empty()) {
        for (const HostCopy& copy : HostCopies(transferFolder)) {
            if (FileExists(StagingName(copy.target))) found = true;
        }
        DiscardStaged(HostCopies(transferFolder));
    }
    // Both emptied, or the record stays ("Ne morem brisati tabele" has been
    // shown) and is completed before anything is archived again.
    if (store::CompletePendingEmptying() != store::PendingDocument::None) found = true;
    return found;
}

}  // namespace vux::exchange
