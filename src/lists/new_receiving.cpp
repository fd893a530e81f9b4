#include "lists/new_receiving.h"

#include "window/messages.h"

namespace vux::lists {

bool StartNewReceiving(const NewReceiving& receipt) {
    (void)receipt;
    window::CurrentMessages().Show("Ta funkcija se ni na voljo", "vux",
                                   window::Icon::Information);
    return false;
}

}  // namespace vux::lists
