#include "shell/dialog_openers.h"

#include "exchange/transfer_dlg.h"
#include "lists/stock_dlg.h"
#include "print/printer_dlg.h"
#include "receiving/open_receiving.h"
#include "shell/settings.h"
#include "shell/shell_texts.h"
#include "window/messages.h"

namespace vux::shell {

namespace {

void StockReview() {
    lists::CStockDlg dlg;
    dlg.DoModal();
    dlg.grid().DetachTable();
}

// The dialogs of the layers below the shell are known here; the others are
// filled in by the program's assembly.
DialogOpeners Defaults() {
    DialogOpeners openers;
    openers.stockReview = StockReview;
    openers.receiving = [](const std::string& kratica) { receiving::ContinueOpenReceiving(kratica); };
    openers.printerSettings = [] { print::RunPrinterDialog(); };
    openers.transfer = [] { exchange::RunTransferDialog(CurrentSettings().prenosDir); };
    return openers;
}

}  // namespace

DialogOpeners& ProgramDialogs() {
    static DialogOpeners openers = Defaults();
    return openers;
}

void OpenOrNotice(const std::function<void()>& open) {
    if (open) {
        open();
    } else {
        window::CurrentMessages().Show(texts::kNotAvailable, "vux", window::Icon::Information);
    }
}

}  // namespace vux::shell
