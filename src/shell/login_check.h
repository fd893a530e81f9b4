// Checking a user name and password against table login. The signed-in user
// is kept in state/session.h.
#pragma once

#include <string>

namespace vux::shell {

// True when `user` names a row of login as a whole value and the row's
// password (trailing blanks removed) equals `password` exactly, letter case
// included. IME and AVTOR then receive the row's values as stored. Texts are
// UTF-8. A missing or unopenable table shows its message and gives false.
bool CheckLogin(const std::string& user, const std::string& password, std::string& ime,
                std::string& avtor);

// What "Vstopi" does: CheckLogin, then on success remember the user
// (state::SetCurrentUser) and return true; on failure "Napacna prijava" and
// false.
bool TryLogin(const std::string& user, const std::string& password);

}  // namespace vux::shell
