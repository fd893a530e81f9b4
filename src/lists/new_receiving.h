// The way from the customer selection into a new goods receipt: the one
// place where the receiving dialog is plugged in. Texts are UTF-8.
#pragma once

#include <string>

namespace vux::lists {

struct NewReceiving {
    std::string number;  // from NextDocumentNumber
    std::string kupec, nazivK1, naslovK, krajK;  // as stored
    std::string kratica;
};

// Runs the receiving dialog on a new receipt; true when it ran (the
// customer selection then ends). Until receiving is part of the program it
// says so and returns false.
bool StartNewReceiving(const NewReceiving& receipt);

}  // namespace vux::lists
