// The print module's message boxes: they stay above every window. Texts are
// the module's own (ASCII); device texts are converted before they get here.
#pragma once

#include <string>

namespace vux::print {

void ShowError(const std::string& text, const std::string& caption = "Napaka");
void ShowInfo(const std::string& text, const std::string& caption = "Info");
bool AskYesNo(const std::string& text, const std::string& caption);
bool AskOkCancel(const std::string& text, const std::string& caption);

}  // namespace vux::print
