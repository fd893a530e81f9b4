// Where the infrared ports are. The hand-held kept this in two registry
// values; on this platform the values come from the rule in docs/printing.md
// (environment variables, else the Bluetooth serial port that replaces the
// infrared link), behind an interface that tests replace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "print/channel.h"

namespace vux::print {

// One registry-like value: the key may be missing, or present without a
// readable value.
struct RegistryValue {
    bool keyFound = false;
    std::optional<uint32_t> value;
};

class InfraredRegistry {
  public:
    virtual ~InfraredRegistry() = default;
    // The IrCOMM virtual port's COM number.
    virtual RegistryValue IrCommIndex() const = 0;
    // The COM number of the port that drives the transceiver raw.
    virtual RegistryValue IrDAPort() const = 0;
};

// VUX_IRCOMM_INDEX / VUX_IRDA_PORT when set (a value that is no number reads
// as "present without value"); else, when a /dev/rfcommN exists, 9 (COM9:
// maps to it); else the key is missing.
class PlatformInfraredRegistry : public InfraredRegistry {
  public:
    RegistryValue IrCommIndex() const override;
    RegistryValue IrDAPort() const override;
};

const InfraredRegistry& CurrentInfraredRegistry();
void SetCurrentInfraredRegistry(const InfraredRegistry* registry);  // nullptr: the platform's

// How a serial channel is set up for an interface kind, before any Open.
struct SerialSetup {
    std::string portName = "COM1:";
    int baudRate = 9600;
    bool rawInfrared = false;
};

SerialSetup SerialSetupFor(InterfaceKind kind, const InfraredRegistry& registry);

}  // namespace vux::print
