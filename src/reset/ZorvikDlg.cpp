#include "reset/ZorvikDlg.h"

#include <string>

#include "window/messages.h"

namespace vux::reset {

namespace {
// The dialog template measures 70 x 33 dialog units with the button of
// 56 x 21 units at 7,7; with the 8-point system font one unit is 1.5 pixels
// across and 1.625 down.
int X(int units) {
    return units * 3 / 2;
}
int Y(int units) {
    return units * 13 / 8;
}
}  // namespace

ZorvikDlg::ZorvikDlg(DeviceControl& device)
    : Dialog("ZorvikDlg", window::Form("", X(70), Y(33))), device_(device) {
    form().AddButton(IDC_RESET, "Reset", {X(7), Y(7), X(56), Y(21)}, /*isDefault=*/true);
    form().SetIcon(kIcon);
    form().SetCentred(true);
}

void ZorvikDlg::OnInit() {
    form().SetFocus(IDC_RESET);
}

bool ZorvikDlg::OnCommand(int id) {
    if (id == IDC_RESET) {
        Restart();
        return true;
    }
    return Dialog::OnCommand(id);
}

void ZorvikDlg::Restart() {
    // Whatever the user has just saved must reach the disk before the
    // machine goes down: the restart itself does not flush anything.
    device_.SyncFileSystems();
    std::optional<RestartError> error = device_.RestartNow();
    if (!error) return;  // the machine is going down
    std::string text;
    switch (error->kind) {
        case RestartError::Kind::NoPermission:
            text = "Program nima pravice za ponovni zagon naprave.";
            break;
        case RestartError::Kind::Guarded:
            text = "Ponovni zagon je v tem okolju izklopljen.";
            break;
        case RestartError::Kind::Failed:
            text = "Ponovni zagon ni uspel (" + error->message + ").";
            break;
    }
    window::CurrentMessages().Show(text, "Zorvik", window::Icon::Error);
}

}  // namespace vux::reset
