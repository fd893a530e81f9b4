#include "shell/help_dlg.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "shell/help_text.h"
#include "shell/shell_texts.h"
#include "store/paths.h"
#include "window/messages.h"

namespace vux::shell {
namespace {
// Characters per line that fit the list at the device's width.
constexpr size_t kLineWidth = 34;
// A help page is small; anything bigger is not a help page.
constexpr size_t kMaxHelpBytes = 1024 * 1024;
}  // namespace

CHelpDlg::CHelpDlg(std::vector<std::string> lines)
    : Dialog("CHelpDlg", window::Form("Pomoc", 240, 300)) {
    window::Control list;
    list.id = IDC_TEXT;
    list.kind = window::ControlKind::ListBox;
    list.rect = {4, 4, 232, 256};
    list.items = std::move(lines);
    form().Add(list);
    form().AddButton(IDC_CLOSE, "Zapri", {80, 266, 80, 26}, /*isDefault=*/true);
}

bool CHelpDlg::OnCommand(int id) {
    if (id == IDC_CLOSE) {
        EndDialog(window::IDOK);
        return true;
    }
    return Dialog::OnCommand(id);
}

void ShowHelp() {
    auto& messages = window::CurrentMessages();
    auto path = store::HostPath(kHelpFile);
    if (!path.ok() || !files::Exists(path.value())) {
        messages.Show(texts::kHelpMissing);
        return;
    }
    auto bytes = files::ReadAll(path.value(), kMaxHelpBytes);
    if (!bytes.ok()) {
        messages.Show(texts::kHelpUnreadable);
        return;
    }
    CHelpDlg dlg(HtmlToLines(CurrentCodePage().ToUtf8(bytes.value()), kLineWidth));
    dlg.DoModal();
}

}  // namespace vux::shell
