#include "sales/header_print.h"

#include "sales/header_page.h"
#include "sales/sales_texts.h"
#include "window/messages.h"

namespace vux::sales {

void PrintFromHeaderPage(CHeaderPage& page) {
    (void)page;
    window::CurrentMessages().Show(texts::kPrintingNotAvailable, "Info",
                                   window::Icon::Information);
}

}  // namespace vux::sales
