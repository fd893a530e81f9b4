/*
 * One MainChoice record, made on first call and shared by all callers.
 */
#include "state/main_choice.h"

namespace vux::state {

MainChoice& CurrentMainChoice() {
    static MainChoice choice;
    return choice;
}

}  // namespace vux::state
