#include "shell/vux_doc.h"

#include "lists/gridctrl.h"
#include "shell/settings.h"
#include "shell/shell_texts.h"

namespace vux::shell {

CVuxDoc::CVuxDoc() : title_(texts::kProgramTitle) {
    SetCurrentSettings(LoadDeviceSettings());
    const Settings& s = CurrentSettings();
    lists::SetGridBlockSize(s.blockSize);
    ourCompany_.assign(s.ourCompany.begin(), s.ourCompany.end());
    custCompany_.assign(s.custCompany.begin(), s.custCompany.end());
}

}  // namespace vux::shell
