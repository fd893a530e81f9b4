// The signed-in user, kept for the whole run.
#pragma once

#include <string>

namespace vux::state {

// The login name as typed in the accepted login; empty when login is off.
const std::string& CurrentUser();
// AVTOR of the accepted user's row, blank-padded as stored.
const std::string& CurrentUserAvtor();
void SetCurrentUser(const std::string& user, const std::string& avtor);

}  // namespace vux::state
