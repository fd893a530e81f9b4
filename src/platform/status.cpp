/*
 * Turns a Status into text for logs and adds a caller's context to its message without changing
 * its code; an ok status stays "OK" and unchanged.
 */
#include "platform/status.h"

namespace vux {

std::string Status::ToString() const {
    const char* kind = "OK";
    switch (code_) {
        case Code::Ok: return "OK";
        case Code::NotFound: kind = "Not found"; break;
        case Code::Corruption: kind = "Corruption"; break;
        case Code::IoError: kind = "I/O error"; break;
        case Code::InvalidArgument: kind = "Invalid argument"; break;
        case Code::NotSupported: kind = "Not supported"; break;
        case Code::Busy: kind = "In use"; break;
    }
    // Every failure reads "<kind>: <message>", so an IoError with message "disk" gives "I/O error:
    // disk".
    return std::string(kind) + ": " + message_;
}

Status Status::WithContext(const std::string& where) const {
    if (ok()) return *this;
    return Status(code_, where + ": " + message_);
}

}  // namespace vux
