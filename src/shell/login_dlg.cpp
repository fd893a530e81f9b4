/*
 * Builds the login form once in the constructor. OnInit puts the cursor in the name field,
 * OnCommand sends "Vstopi" to OnOK and "Preklici" to OnCancel, and OnOK closes the dialog only
 * when TryLogin accepts the name and password.
 */
#include "shell/login_dlg.h"

#include "shell/login_check.h"

namespace vux::shell {

CLoginDlg::CLoginDlg() : Dialog("CLoginDlg", window::Form("Prijava", 240, 200)) {
    window::Form& f = form();
    f.AddGroupBox(IDC_GROUP, "Prijava", {10, 20, 220, 150});
    f.AddLabel(IDC_NAME_LABEL, "Ime:", {22, 50, 56, 18});
    f.AddEdit(IDC_NAME, {80, 47, 138, 22});
    f.AddLabel(IDC_PASSWORD_LABEL, "Geslo:", {22, 82, 56, 18});
    f.AddEdit(IDC_PASSWORD, {80, 79, 138, 22}, window::ControlKind::PasswordEdit);
    f.AddButton(IDC_ENTER, "Vstopi", {30, 125, 80, 26}, /*isDefault=*/true);
    f.AddButton(IDC_CANCEL, "Preklici", {130, 125, 80, 26});
}

void CLoginDlg::OnInit() {
    form().SetFocus(IDC_NAME);
}

bool CLoginDlg::OnCommand(int id) {
    switch (id) {
        case IDC_ENTER:
            // Routed through OnOK so the button and the Enter key share one login check.
            OnOK();
            return true;
        case IDC_CANCEL:
            OnCancel();
            return true;
        default:
            return Dialog::OnCommand(id);
    }
}

void CLoginDlg::OnOK() {
    // A failed attempt keeps both texts so the user can correct them.
    if (TryLogin(form().Text(IDC_NAME), form().Text(IDC_PASSWORD))) EndDialog(window::IDOK);
}

}  // namespace vux::shell
