#include "shell/vux_view.h"

#include <cstdio>

#include "exchange/transfer.h"
#include "platform/codepage.h"
#include "shell/about_dlg.h"
#include "shell/data_folders.h"
#include "shell/commands.h"
#include "shell/help_dlg.h"
#include "shell/login_dlg.h"
#include "shell/shell_texts.h"
#include "state/main_choice.h"
#include "state/settings.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/documents.h"
#include "store/paths.h"
#include "store/start_repair.h"
#include "store/tables.h"
#include "store/transfer_lock.h"
#include "window/messages.h"

namespace vux::shell {
namespace {

// Told once, after the start-up that repaired what a crash left.
void ReportRepairs(const std::vector<std::string>& repaired) {
    if (repaired.empty()) return;
    std::string list;
    for (const std::string& item : repaired) list += (list.empty() ? "" : ", ") + item;
    window::CurrentMessages().Show("Program se ni pravilno koncal.\rPopravljeno: " + list);
}

window::Messages& Messages() {
    return window::CurrentMessages();
}

std::string WithKind(const char* text, const std::string& kind) {
    std::string out = text;
    if (size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, kind);
    return out;
}

bool IsSalesKind(const std::string& menu) {
    return menu == "IZD" || menu == "PRN";
}

state::MainChoice& Choice() {
    return state::CurrentMainChoice();
}

}  // namespace

CVuxView::CVuxView(const CVuxDoc& doc, window::Form& form) : doc_(doc), form_(form) {
    Draw();
}

CVuxView* CVuxView::Current() {
    return window::Registry::Find<CVuxView>();
}

// The title from (50, 20); the six lines of our company from 120 + 2 lines
// down at left 40, then the first two customer lines.
void CVuxView::Draw() {
    const int t = kLineHeight;
    form_.AddLabel(IDC_TITLE, doc_.title(), {50, 20, form_.width() - 50, t});
    int id = IDC_FIRST_LINE;
    for (int n = 0; n < 6; ++n)
        form_.AddLabel(id++, doc_.ourCompany()[n], {40, 120 + (n + 2) * t, form_.width() - 40, t});
    for (int n = 0; n < 2; ++n)
        form_.AddLabel(id++, doc_.custCompany()[n], {40, 120 + (n + 8) * t, form_.width() - 40, t});
}

std::optional<int> CVuxView::OnInitialUpdate() {
    BuildButtons();
    if (state::CurrentSettings().loginRequired) {
        CLoginDlg login;
        if (login.DoModal() != window::IDOK) return kExitLoginCancelled;
    }
    if (!CheckDataFolders()) return kExitNoDataFolder;
    // After a crash: a transfer that was interrupted is completed, then the
    // tables are put right, before anything else touches them.
    exchange::CompleteInterruptedTransfer(state::CurrentSettings().prenosDir);
    if (store::MarkRunning()) ReportRepairs(store::RepairAfterCrash());
    return std::nullopt;
}

void CVuxView::BuildButtons() {
    const int h = state::CurrentSettings().ButtonHeightOrDefault();
    // Windows rectangles: right and bottom are outside the button.
    form_.AddButton(ID_ZALOGA, "Zaloga", {10, 50, 110, h});
    form_.AddButton(ID_PRENOS, "Prenos", {121, 50, 110, h});

    auto splosni = store::OpenTableChecked(store::TablePath("splosni"), false);
    if (!splosni) {
        Messages().Show(texts::kCannotOpenSplosni);
        return;
    }
    const CodePage& cp = CurrentCodePage();
    for (bool on = splosni->First(); on; on = splosni->Next()) {
        std::string kratica = cp.ToUtf8(store::TrimRight(splosni->Text("KRATICA")));
        std::string menu = cp.ToUtf8(store::TrimRight(splosni->Text("MENU")));
        if (!(menu == "IZD" || menu == "PRE" || menu == "PRN") || kratica.empty()) continue;
        // The screen has room for ten; further types wait for a smaller splosni.
        if (static_cast<int>(typeButtons_.size()) == kMaxTypeButtons) break;
        const int k = static_cast<int>(typeButtons_.size());
        const int r = k / 2 + 1;
        TypeButton button{ID_FIRST_TYPE_BUTTON + k, menu + " " + kratica, kratica, menu};
        form_.AddButton(button.id, button.caption,
                        {k % 2 == 0 ? 10 : 121, 50 + r * (h + 1), 110, h});
        typeButtons_.push_back(std::move(button));
    }
    // Only read: closing (when `splosni` goes) has nothing to store.
}

namespace {

// Menu commands: each opens another subsystem's dialog or runs one step of
// the view. A new command is one line here.
struct MenuCommand {
    int id;
    void (*run)(CVuxView& view);
};

const MenuCommand kMenuCommands[] = {
    {ID_VNOS_DOKUMENTA, [](CVuxView& v) { v.NewDocument(); }},
    {ID_POPRAVEK_DOKUMENTA, [](CVuxView& v) { v.EditOpenDocument(); }},
    {ID_PRENOS_DOKUMENTA, [](CVuxView&) { OpenTransfer(); }},
    {ID_PRENESI_PODATKE, [](CVuxView&) { OpenTransfer(); }},
    {ID_PREGLED_DOKUMENTOV, [](CVuxView&) { OpenDocumentReview(); }},
    {ID_PREGLED_ZALOG, [](CVuxView&) { OpenStockReview(); }},
    // No type preselected: the dialog offers the choice.
    {ID_IZBIRA_KUPCEV, [](CVuxView& v) { OpenCustomerSelection("", "", v.DocTypeChoices()); }},
    {ID_IZPIS_PO_ARTIKLIH, [](CVuxView&) { OpenReportByArticles(); }},
    {ID_IZPIS_PO_DOKUMENTIH, [](CVuxView&) { OpenReportByDocuments(); }},
    {ID_IZPIS_ZALOGE, [](CVuxView&) { OpenStockReport(); }},
    {ID_IZPIS_BLAGAJNE, [](CVuxView&) { OpenCashRegister(); }},
    {ID_PREDOGLED_PO_ARTIKLIH, [](CVuxView&) { PreviewReportByArticles(); }},
    {ID_PREDOGLED_PO_DOKUMENTIH, [](CVuxView&) { PreviewReportByDocuments(); }},
    {ID_PREDOGLED_ZALOGE, [](CVuxView&) { PreviewStockReport(); }},
    {ID_NASTAVITVE_TISKALNIKA, [](CVuxView&) { OpenPrinterSettings(); }},
    {ID_BRISI_VNOSE, [](CVuxView& v) { v.DeleteAllDocuments(); }},
    {ID_BRISI_TRENUTNI, [](CVuxView& v) { v.CancelCurrentDocument(); }},
    {ID_BRISI_KLJUCAVNICO, [](CVuxView& v) { v.RemoveTransferLock(); }},
    {ID_HELP_INDEX, [](CVuxView&) { ShowHelp(); }},
    {ID_APP_ABOUT,
     [](CVuxView&) {
         CAboutDlg about;
         about.DoModal();
     }},
};

}  // namespace

bool CVuxView::OnCommand(int id) {
    if (id >= 3000 && id <= ID_LAST_VIEW_COMMAND) {
        Choice().selectedKratica.clear();
        if (id == ID_ZALOGA) {
            OpenStockReview();
            return true;
        }
        if (id == ID_PRENOS) {
            OpenTransfer();
            return true;
        }
        for (const TypeButton& button : typeButtons_) {
            if (button.id == id) {
                TypeButtonCommand(button);
                return true;
            }
        }
        return false;
    }
    for (const MenuCommand& command : kMenuCommands) {
        if (command.id == id) {
            command.run(*this);
            return true;
        }
    }
    return false;
}

void CVuxView::TypeButtonCommand(const TypeButton& button) {
    state::MainChoice& choice = Choice();
    choice.selectedKratica = button.kratica;
    choice.selectedMenu = button.menu;
    choice.startedFromButton = true;
    if (IsSalesKind(button.menu)) {
        EditOpenDocument();
    } else {
        ReceivingPath();
    }
    choice.startedFromButton = false;
}

void CVuxView::ReceivingPath() {
    std::string kratica, menu;
    if (store::GetOpenDocument(kratica, menu)) {
        OpenCustomerSelection("PRE", Choice().selectedKratica, DocTypeChoices());
    } else if (menu == "PRE") {
        // A type button continues only a receipt of its type.
        const state::MainChoice& choice = Choice();
        OpenReceiving(choice.startedFromButton ? choice.selectedKratica : std::string());
    } else if (menu.empty()) {
        Messages().Show(texts::kProbablyUnknownDocument);
    } else {
        Messages().Show(WithKind(texts::kOtherDocumentOpen, menu));
    }
}

void CVuxView::NewDocument() {
    std::string kratica, menu;
    if (store::GetOpenDocument(kratica, menu)) {
        OpenCustomerSelection(Choice().selectedMenu, Choice().selectedKratica, DocTypeChoices());
    } else if (IsSalesKind(menu)) {
        if (Messages().AskYesNo(texts::kFinishFirst)) OpenSalesDocument();
    } else {
        ReceivingPath();
    }
}

void CVuxView::EditOpenDocument() {
    std::string kratica, menu;
    if (store::GetOpenDocument(kratica, menu)) {
        if (Messages().AskYesNo(texts::kNoDocumentOpenNew)) NewDocument();
        return;
    }
    const state::MainChoice& choice = Choice();
    if (menu == "PRE" || (menu == "PRN" && choice.selectedMenu != "PRN")) {
        if (choice.startedFromButton) {
            Messages().Show(WithKind(texts::kDocumentOpen, menu));
        } else {
            ReceivingPath();
        }
    } else if (menu == "IZD" || menu == "PRN") {
        // A button of one type continues only a document of that type.
        OpenSalesDocument(choice.startedFromButton ? choice.selectedKratica : std::string());
    } else {
        Messages().Show(texts::kUnknownDocument);
    }
}

std::vector<sales::DocTypeChoice> CVuxView::DocTypeChoices() const {
    std::vector<sales::DocTypeChoice> types;
    for (const TypeButton& button : typeButtons_) types.push_back({button.menu, button.kratica});
    return types;
}

void CVuxView::DeleteAllDocuments() {
    if (!Messages().AskYesNo(texts::kDeleteAllFirst)) return;
    if (!Messages().AskYesNo(texts::kDeleteAllSecond)) return;
    for (const char* table : {"glavedok", "vsebdok", "glavearh", "vseb_arh"})
        store::EmptyTable(store::TablePath(table));
}

// The lines of an open sales document took their stock when entered, so
// cancelling gives it back with the sign of the document's own type; a
// receipt, or a document whose type is unknown, has moved no stock that we
// could know of.
void CVuxView::CancelCurrentDocument() {
    if (!Messages().AskYesNo(texts::kCancelCurrent)) return;
    std::string kratica, menu;
    bool none = store::GetOpenDocument(kratica, menu);
    if (!none && IsSalesKind(menu) && store::LoadDocumentType(kratica)) {
        store::CancelOpenDocument();
    } else {
        store::CancelOpenReceiving();
    }
}

void CVuxView::RemoveTransferLock() {
    Messages().Show(texts::kLockExplained);
    if (Messages().AskYesNo(texts::kRemoveLock)) store::ReleaseTransferLock();
}

}  // namespace vux::shell
