/*
 * Keeps the signed-in user's login name and AVTOR in one function-local record; SetCurrentUser
 * replaces both at once, and references already handed out then read the new values.
 */
#include "state/session.h"

namespace vux::state {
namespace {

struct SignedIn {
    std::string user;
    std::string avtor;
};

SignedIn& State() {
    static SignedIn state;
    return state;
}

}  // namespace

const std::string& CurrentUser() {
    return State().user;
}
const std::string& CurrentUserAvtor() {
    return State().avtor;
}
void SetCurrentUser(const std::string& user, const std::string& avtor) {
    State() = SignedIn{user, avtor};
}

}  // namespace vux::state
