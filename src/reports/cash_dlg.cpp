/*
 * Shows a cash summary of the archived documents whose type is linked to the "IZD" menu. Calculate
 * clears the list, then either prints the report through CReportPrinter or walks glavearh and
 * writes each document into the list box. The preview button runs the same PrintCashReport through
 * ShowPreview. Both printing paths get a job setup carrying only the current user.
 */
#include "reports/cash_dlg.h"

#include "platform/codepage.h"
#include "print/placeholder_table.h"
#include "reports/preview_dlg.h"
#include "reports/reports.h"
#include "store/doc_types.h"
#include "window/messages.h"

namespace vux::reports {

namespace {

print::JobSetup SetupFor(const std::string& currentUser) {
    print::JobSetup setup;
    setup.currentUser = currentUser;
    return setup;
}

}  // namespace

CCashDlg::CCashDlg(std::string currentUser)
    : Dialog("CCashDlg", window::Form("Blagajna", 240, 300)), currentUser_(std::move(currentUser)) {
    window::Form& f = form();
    f.AddButton(IDC_IZRACUN, "Izracun", {8, 8, 70, 22}, true);
    f.AddButton(IDC_PREDOGLED, "Predogled", {84, 8, 74, 22});
    window::Control check;
    check.id = IDC_NA_TISKALNIK;
    check.kind = window::ControlKind::CheckBox;
    check.text = "Izpis na tiskalnik";
    check.rect = {8, 36, 224, 20};
    f.Add(check);
    window::Control list;
    list.id = IDC_LIST;
    list.kind = window::ControlKind::ListBox;
    list.rect = {8, 60, 224, 232};
    f.Add(list);
}

void CCashDlg::OnInit() {
    // The printer box starts unchecked each time the dialog opens, so the on-screen listing is the
    // default.
    form().SetChecked(IDC_NA_TISKALNIK, false);
    form().SetFocus(IDC_IZRACUN);
}

bool CCashDlg::OnCommand(int id) {
    if (id == IDC_IZRACUN) {
        Calculate();
        return true;
    }
    if (id == IDC_PREDOGLED) {
        ShowPreview("Blagajna", PrintCashReport, SetupFor(currentUser_));
        return true;
    }
    // Commands other than these two go to the base dialog.
    return Dialog::OnCommand(id);
}

void CCashDlg::Log(const std::string& line) {
    form().AddItem(IDC_LIST, line);
}

void CCashDlg::Calculate() {
    form().SetItems(IDC_LIST, {});
    Log("Zacetek..");
    if (form().Find(IDC_NA_TISKALNIK)->checked) {
        Log("Tiskanje na papir");
        Log("Cakaj..");
        print::CReportPrinter printer(SetupFor(currentUser_));
        PrintCashReport(printer);
    } else {
        ListOnScreen();
    }
    Log("Konec..");
}

void CCashDlg::ListOnScreen() {
    Log("Tiskanje na zaslon");
    Log("Pregledujem dokumente..");
    // fail shows the text and also logs it. Since it returns void, "return fail(...)" ends
    // ListOnScreen.
    auto fail = [&](const std::string& text) {
        window::CurrentMessages().Show(text);
        Log(text);
    };
    std::optional<store::DataTable> headers = OpenDataTable("glavearh");
    if (!headers) return fail("Ne morem odpreti tabele glavearh");
    std::string kratica;
    if (!store::KraticaForMenu("IZD", kratica)) return fail("V tabeli splosni povezave kratica-menu");
    // The wanted code is turned into the table's code page, because the KRATICA values are
    // compared as stored bytes.
    const std::string wanted = CurrentCodePage().FromUtf8(kratica);
    Log("");
    const CodePage& cp = CurrentCodePage();
    double total = 0;
    int count = 0, notPrinted = 0;
    for (bool on = headers->First(); on; on = headers->Next()) {
        // The whole code: RAC must not take the documents of RACX.
        if (store::Trim(headers->Text("KRATICA")) != store::Trim(wanted)) continue;
        ++count;
        const std::string stevilka = cp.ToUtf8(headers->Text("STEVILKA"));
        // A document with no print date is counted but adds nothing to the total. For three
        // matching documents, one of them unprinted, the listing shows 3 documents, 1 unprinted,
        // and the sum of the other two.
        if (store::Trim(headers->Text("DAT_IZPIS")).empty()) {
            ++notPrinted;
            Log(stevilka + " se ni stiskan..");
        } else {
            total += headers->Number("ZNESEK");
            // The line shows ZNESEK as stored text, while the total adds its numeric value.
            Log(stevilka + ": " + headers->Text("ZNESEK"));
        }
    }
    Log("--------------");
    // The total is shown with two decimals.
    Log("Skupno: " + print::FormatNumber(total, 2));
    Log("Skupno st.:" + std::to_string(count));
    Log("St.neizpisanih.:" + std::to_string(notPrinted));
    Log("");
}

// The dialog runs modally through the given window system, and that run's result is returned.
int RunCashDialog(const std::string& currentUser, window::WindowSystem& system) {
    CCashDlg dialog(currentUser);
    return system.RunModal(dialog);
}

}  // namespace vux::reports
