/*
 * Shows the reset dialog modally, then returns exit code 0.
 */
#include "reset/Zorvik.h"

#include "reset/ZorvikDlg.h"

namespace vux::reset {

int Zorvik::Run() {
    ZorvikDlg dlg(device_);
    dlg.DoModal();
    return 0;
}

}  // namespace vux::reset
