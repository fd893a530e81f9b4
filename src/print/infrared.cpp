/*
 * Finds the COM ports for the infrared interface kinds and builds their serial setups. Both
 * registry values come from environment variables. When a variable is unset, the value falls back
 * to 9 if any of /dev/rfcomm0 to /dev/rfcomm9 exists. A test may install its own registry, and
 * SerialSetupFor reads whichever registry is passed to it.
 */
#include "print/infrared.h"

#include <cstdlib>
#include <filesystem>

namespace vux::print {

namespace {

bool BluetoothSerialPortExists() {
    // Errors from the file system count as no such device.
    std::error_code ec;
    for (int i = 0; i < 10; ++i) {
        if (std::filesystem::exists("/dev/rfcomm" + std::to_string(i), ec)) return true;
    }
    return false;
}

RegistryValue FromEnvironment(const char* variable) {
    RegistryValue result;
    const char* text = std::getenv(variable);
    if (!text) {
        if (BluetoothSerialPortExists()) {
            result.keyFound = true;
            result.value = 9;
        }
        return result;
    }
    result.keyFound = true;
    char* end = nullptr;
    unsigned long long n = std::strtoull(text, &end, 10);
    // The value is kept only when the whole text is a decimal number that fits 32 bits. "3" gives
    // 3, while "", "3x" or "5000000000" leave the key found without a value.
    if (*text && end && *end == '\0' && n <= 0xFFFFFFFFull) result.value = static_cast<uint32_t>(n);
    return result;
}

std::string ComName(uint32_t n) {
    return "COM" + std::to_string(n) + ":";
}

const InfraredRegistry*& Installed() {
    // Null means the platform registry is current. The pointer is not owned.
    static const InfraredRegistry* registry = nullptr;
    return registry;
}

}  // namespace

RegistryValue PlatformInfraredRegistry::IrCommIndex() const {
    return FromEnvironment("VUX_IRCOMM_INDEX");
}

RegistryValue PlatformInfraredRegistry::IrDAPort() const {
    return FromEnvironment("VUX_IRDA_PORT");
}

const InfraredRegistry& CurrentInfraredRegistry() {
    static PlatformInfraredRegistry platform;
    return Installed() ? *Installed() : platform;
}

void SetCurrentInfraredRegistry(const InfraredRegistry* registry) {
    Installed() = registry;
}

SerialSetup SerialSetupFor(InterfaceKind kind, const InfraredRegistry& registry) {
    SerialSetup setup;
    switch (kind) {
        case InterfaceKind::IrDA: {
            setup.baudRate = 115200;
            setup.portName.clear();
            // With VUX_IRCOMM_INDEX=3 the port is "COM3:". When the variable is unset and
            // /dev/rfcomm0 is present, the value is 9, giving "COM9:". The port name stays empty
            // when the key or value is missing or is 10 or more.
            RegistryValue index = registry.IrCommIndex();
            // Only single-digit COM numbers exist on the device.
            if (index.keyFound && index.value && *index.value < 10) {
                setup.portName = ComName(*index.value);
            }
            break;
        }
        case InterfaceKind::RawIr: {
            setup.portName.clear();
            RegistryValue port = registry.IrDAPort();
            if (!port.keyFound) break;
            // A key without a readable value falls back to COM1: in raw mode. A value of 10 or
            // more leaves no port and no raw mode.
            if (!port.value) {
                setup.portName = "COM1:";
                setup.rawInfrared = true;
            } else if (*port.value < 10) {
                setup.portName = ComName(*port.value);
                setup.rawInfrared = true;
            }
            break;
        }
        case InterfaceKind::Bluetooth:
            setup.portName = kDefaultRfcommDevice;
            break;
        case InterfaceKind::Serial:
        case InterfaceKind::File:
        case InterfaceKind::Tcp:
            break;
    }
    return setup;
}

}  // namespace vux::print
