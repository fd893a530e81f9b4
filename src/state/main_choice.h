// The main screen's choice: which document-type button is being handled.
// The main view writes it; the dialogs it opens read it (the customer
// selection, the document and receiving dialogs).
#pragma once

#include <string>

namespace vux::state {

struct MainChoice {
    // MENU of the last document-type button pressed; empty at start.
    std::string selectedMenu;
    // KRATICA of the button being handled; cleared at every button command.
    std::string selectedKratica;
    // True only while the command of a document-type button runs: the type
    // is chosen. False: the dialog still offers the choice.
    bool startedFromButton = false;
};

MainChoice& CurrentMainChoice();

}  // namespace vux::state
