/*
 * Builds the main window: the frame's form and menu bar, with the main view laid into the same
 * form. OnInit lets the view start up and ends the program with the code it returns. OnCommand
 * handles the exit item itself and hands every other command to the view, whose answer says
 * whether it was handled.
 */
#include "shell/main_frame.h"

#include "store/start_repair.h"

namespace vux::shell {

CMainFrame::CMainFrame(const CVuxDoc& doc)
    : FrameWindow("CMainFrame", window::Form("vux", 240, 294)), view_(doc, form()) {
    form().SetIcon("vux");
    BuildMenu();
}

void CMainFrame::BuildMenu() {
    window::MenuBar& bar = menu();
    bar.AddMenu("Dokumenti")
        .Item(ID_VNOS_DOKUMENTA, "Vnos dokumenta")
        .Item(ID_POPRAVEK_DOKUMENTA, "Popravek dokumenta")
        .Item(ID_PRENOS_DOKUMENTA, "Prenos dokumenta")
        .Item(ID_PREGLED_DOKUMENTOV, "Pregled dokumentov")
        .Item(ID_PREGLED_ZALOG, "Pregled zalog")
        .Separator()
        .Item(ID_IZBIRA_KUPCEV, "Izbira kupcev")
        .Separator()
        .Item(ID_APP_EXIT, "I&zhod");
    bar.AddMenu("Izpisi")
        .Item(ID_IZPIS_PO_ARTIKLIH, "Izpis po artiklih")
        .Item(ID_IZPIS_PO_DOKUMENTIH, "Izpis po dokumentih")
        .Item(ID_IZPIS_ZALOGE, "Izpis zaloge")
        .Item(ID_IZPIS_BLAGAJNE, "Izpis blagajne")
        .Separator()  // ours: the printouts on screen, nothing sent
        .Item(ID_PREDOGLED_PO_ARTIKLIH, "Predogled po artiklih")
        .Item(ID_PREDOGLED_PO_DOKUMENTIH, "Predogled po dokumentih")
        .Item(ID_PREDOGLED_ZALOGE, "Predogled zaloge");
    bar.AddMenu("Orodja")
        .Item(ID_PRENESI_PODATKE, "Prenesi podatke")
        .Item(ID_NASTAVITVE_TISKALNIKA, "Nastavitve tiskalnika")
        .Separator()
        .Item(ID_BRISI_VNOSE, "Brisi vnose")
        .Item(ID_BRISI_TRENUTNI, "Brisi trenutni dokument")
        .Item(ID_BRISI_KLJUCAVNICO, "Brisi kljucavnico za prenose");
    bar.AddMenu("&Pomoc")
        .Item(ID_HELP_INDEX, "&Pomoc")
        .Separator()
        .Item(ID_APP_ABOUT, "&O programu");
}

void CMainFrame::OnInit() {
    // An empty optional means start-up went on; a value is the exit code to end the program with.
    if (std::optional<int> exit = view_.OnInitialUpdate()) Exit(*exit);
}

bool CMainFrame::OnCommand(int id) {
    if (id == ID_APP_EXIT) {
        store::ClearRunningMark();  // a normal end: no repair at the next start
        Exit(kExitMenu);
        return true;
    }
    return view_.OnCommand(id);
}

}  // namespace vux::shell
