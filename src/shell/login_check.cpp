#include "shell/login_check.h"

#include "platform/codepage.h"
#include "state/session.h"
#include "store/paths.h"
#include "store/tables.h"
#include "window/messages.h"

namespace vux::shell {

bool CheckLogin(const std::string& user, const std::string& password, std::string& ime,
                std::string& avtor) {
    auto login = store::OpenTableChecked(store::TablePath("login"), true);
    if (!login) return false;
    const CodePage& cp = CurrentCodePage();
    if (!login->SeekExact("LOGIN_TAG", "LOGIN", cp.FromUtf8(user))) return false;
    // Compared as typed text: converting the typed password to the code page
    // could turn characters it lacks into ones a stored password has.
    if (cp.ToUtf8(store::TrimRight(login->Text("GESLO"))) != password) return false;
    // The code page may have made another name out of the typed one.
    if (store::TrimRight(cp.ToUtf8(login->Text("LOGIN"))) != store::TrimRight(user)) return false;
    ime = cp.ToUtf8(login->Text("IME"));
    avtor = cp.ToUtf8(login->Text("AVTOR"));
    return true;
}

bool TryLogin(const std::string& user, const std::string& password) {
    std::string ime, avtor;
    if (!CheckLogin(user, password, ime, avtor)) {
        window::CurrentMessages().Show("Napacna prijava");
        return false;
    }
    state::SetCurrentUser(user, avtor);
    return true;
}

}  // namespace vux::shell
