#include "shell/dialog_openers.h"

#include "shell/shell_texts.h"
#include "window/messages.h"

namespace vux::shell {

DialogOpeners& ProgramDialogs() {
    static DialogOpeners openers;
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
