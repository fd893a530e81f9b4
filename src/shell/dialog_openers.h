// The dialogs of the other subsystems that main-screen commands open. The
// shell cannot depend on them (they read the shell's settings and main-view
// state), so the program's assembly fills these in; a command whose dialog
// is not filled in tells the user that the function is not available yet.
#pragma once

#include <functional>
#include <string>

namespace vux::shell {

struct DialogOpeners {
    // Customer selection; it starts a new document of `menu` / `kratica`
    // (both may be empty: the dialog offers the choice).
    std::function<void(const std::string& menu, const std::string& kratica)> customerSelection;
    // The sales document dialog on the open document.
    std::function<void()> salesDocument;
    // The goods receiving dialog on the open receipt.
    std::function<void(const std::string& kratica)> receiving;
    std::function<void()> documentReview;
    std::function<void()> stockReview;
    std::function<void()> reportByArticles;
    std::function<void()> reportByDocuments;
    std::function<void()> stockReport;
    std::function<void()> cashRegister;
    std::function<void()> transfer;
    std::function<void()> printerSettings;
};

// The program-wide set; empty entries show the notice.
DialogOpeners& ProgramDialogs();

// Runs `open` when set, else shows "Ta funkcija se ni na voljo".
void OpenOrNotice(const std::function<void()>& open);

}  // namespace vux::shell
