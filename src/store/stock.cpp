#include "store/stock.h"

#include "platform/codepage.h"
#include "store/paths.h"
#include "state/settings.h"
#include "store/tables.h"
#include "store/texts.h"
#include "window/messages.h"

namespace vux::store {

bool AdjustStock(const std::string& artikel, double quantity) {
    if (quantity == 0) return true;
    auto zaloga = OpenTableChecked(TablePath("zaloga"), false);
    if (!zaloga) {
        window::CurrentMessages().Show(texts::kCannotOpenTable);
        return false;
    }
    const std::string code = CurrentCodePage().FromUtf8(artikel);
    if (zaloga->SeekExact("ART_TAG", "ARTIKEL", code)) {
        Status stored = zaloga->SetNumber("ZALOGA", zaloga->Number("ZALOGA") + quantity);
        return zaloga->Close().ok() && stored.ok();
    }
    if (state::CurrentSettings().zalogaMinus && zaloga->AppendBlank().ok()) {
        zaloga->SetText("ARTIKEL", code);
        zaloga->SetNumber("ZALOGA", quantity);
    }
    zaloga->Close();
    return false;
}

}  // namespace vux::store
