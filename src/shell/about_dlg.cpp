/*
 * Builds a centred 200 by 80 About form with the program icon at the left and the version text
 * beside it, and no buttons.
 */
#include "shell/about_dlg.h"

#include "shell/shell_texts.h"

namespace vux::shell {

CAboutDlg::CAboutDlg() : Dialog("CAboutDlg", window::Form(texts::kAboutCaption, 200, 80)) {
    window::Control icon;
    icon.id = IDC_ICON;
    icon.kind = window::ControlKind::Icon;
    icon.text = "vux";
    icon.rect = {12, 20, 32, 32};
    form().Add(icon);
    form().AddLabel(IDC_VERSION, texts::kAboutText, {56, 28, 136, 20});
    form().SetIcon("vux");
    form().SetCentred(true);
}

}  // namespace vux::shell
