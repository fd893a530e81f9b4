/*
 * Loads the device settings into the program-wide record, shows each message the loading reported,
 * then copies both company line lists from that record.
 */
#include "shell/vux_doc.h"

#include <vector>

#include "shell/shell_texts.h"
#include "state/settings.h"
#include "window/messages.h"

namespace vux::shell {

CVuxDoc::CVuxDoc() : title_(texts::kProgramTitle) {
    std::vector<std::string> messages;
    state::SetCurrentSettings(state::LoadDeviceSettings(&messages));
    for (const std::string& text : messages) window::CurrentMessages().Show(text);
    const state::Settings& s = state::CurrentSettings();
    ourCompany_.assign(s.ourCompany.begin(), s.ourCompany.end());
    custCompany_.assign(s.custCompany.begin(), s.custCompany.end());
}

}  // namespace vux::shell
