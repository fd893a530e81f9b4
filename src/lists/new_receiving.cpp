/*
 * Passes the receipt's number, customer fields and kratica to OpenNewReceiving, and reports true
 * once it returns.
 */
#include "lists/new_receiving.h"

#include "receiving/open_receiving.h"

namespace vux::lists {

bool StartNewReceiving(const NewReceiving& receipt) {
    receiving::OpenNewReceiving(receipt.number, receipt.kupec, receipt.nazivK1, receipt.naslovK,
                                receipt.krajK, receipt.kratica);
    return true;
}

}  // namespace vux::lists
