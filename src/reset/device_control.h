// What the reset utility asks of the machine, replaceable in tests.
#pragma once

#include <optional>

#include "platform/restart.h"

namespace vux::reset {

class DeviceControl {
  public:
    virtual ~DeviceControl() = default;
    virtual void SyncFileSystems() = 0;
    // Restarts at once; returns only when the machine did not restart.
    virtual std::optional<RestartError> RestartNow() = 0;
};

// The platform's real sync and guarded restart (platform/restart.h).
class RealDeviceControl : public DeviceControl {
  public:
    void SyncFileSystems() override { vux::SyncFileSystems(); }
    std::optional<RestartError> RestartNow() override { return vux::RestartDevice(); }
};

}  // namespace vux::reset
