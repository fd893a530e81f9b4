// The main view: the main screen (title, company lines, "Zaloga", "Prenos"
// and one button per document type) drawn into the frame's form, and every
// command of the buttons and the menu. It writes the main screen's choice
// (state/main_choice.h) that the document dialogs read; the dialogs of the
// other subsystems are opened through shell/commands.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sales/choose_doc_type_dlg.h"
#include "shell/vux_doc.h"
#include "window/form.h"
#include "window/registry.h"

namespace vux::shell {

// Command ids of the buttons and the menu.
enum : int {
    ID_ZALOGA = 3002,
    ID_PRENOS = 3003,
    ID_FIRST_TYPE_BUTTON = 3010,
    ID_LAST_VIEW_COMMAND = 3128,
    ID_IZBIRA_KUPCEV = 32771,
    ID_VNOS_DOKUMENTA = 32772,
    ID_POPRAVEK_DOKUMENTA = 32774,
    ID_IZPIS_PO_ARTIKLIH = 32776,
    ID_IZPIS_PO_DOKUMENTIH = 32777,
    ID_PRENOS_DOKUMENTA = 32778,
    ID_PREGLED_DOKUMENTOV = 32780,
    ID_BRISI_VNOSE = 32781,
    ID_PREGLED_ZALOG = 32782,
    ID_PRENESI_PODATKE = 32789,
    ID_IZPIS_ZALOGE = 32790,
    ID_IZPIS_BLAGAJNE = 32791,
    ID_PREDOGLED_PO_ARTIKLIH = 32795,
    ID_PREDOGLED_PO_DOKUMENTIH = 32796,
    ID_PREDOGLED_ZALOGE = 32797,
    ID_NASTAVITVE_TISKALNIKA = 32792,
    ID_BRISI_TRENUTNI = 32793,
    ID_BRISI_KLJUCAVNICO = 32794,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57670,
};

// Exit codes of the program.
enum : int { kExitMenu = 1, kExitLoginCancelled = 2, kExitNoDataFolder = 3 };

class CVuxView {
  public:
    // Room for this many document-type buttons on the screen.
    static constexpr int kMaxTypeButtons = 10;
    // Line height of the drawn texts, in the form's pixels.
    static constexpr int kLineHeight = 14;
    enum { IDC_TITLE = 2000, IDC_FIRST_LINE = 2001 };

    struct TypeButton {
        int id = 0;
        std::string caption;
        std::string kratica;
        std::string menu;
    };

    // Draws into `form` (the frame's). The view publishes itself in the
    // registry for as long as it lives.
    CVuxView(const CVuxDoc& doc, window::Form& form);

    // The first update: builds the buttons, runs the login when required and
    // checks the data folders. An exit code when the program must end.
    std::optional<int> OnInitialUpdate();

    // Button and menu commands; false for ids the view does not know.
    // Exit is the frame's.
    bool OnCommand(int id);

    const std::vector<TypeButton>& typeButtons() const { return typeButtons_; }
    // The types of the buttons, for the customer selection's choice.
    std::vector<sales::DocTypeChoice> DocTypeChoices() const;

    // The view of the running program, or null.
    static CVuxView* Current();

    // The steps of the menu commands.
    void NewDocument();
    void EditOpenDocument();
    void ReceivingPath();
    void DeleteAllDocuments();
    void CancelCurrentDocument();
    void RemoveTransferLock();

  private:
    void Draw();
    void BuildButtons();
    void TypeButtonCommand(const TypeButton& button);

    const CVuxDoc& doc_;
    window::Form& form_;
    std::vector<TypeButton> typeButtons_;
    window::Published<CVuxView> published_{this};
};

}  // namespace vux::shell
