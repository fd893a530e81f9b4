/*
 * Reads a printer definition file into an ordered list of key and byte-string value pairs, with
 * keys lower-cased, and turns chosen keys into settings and a channel. LoadDefinition reads the
 * bytes up to a size cap and hands them to Parse. Parse splits the lines, strips comments and
 * leading spaces, and decodes each value with ParseValue. Lookups scan the pairs from the front,
 * so the earliest pair with a key answers. CreateChannel builds TCP and Bluetooth channels from
 * their own keys and passes every other kind to the overload that takes a kind and a mode.
 */
#include "print/printer_definition.h"

#include <algorithm>
#include <climits>

#include "platform/device_root.h"
#include "platform/files.h"
#include "print/print_messages.h"
#include "print/serial_channel.h"
#include "print/tcp_channel.h"

namespace vux::print {

namespace {

// ASCII only, so bytes above 127 in an 8-bit code page keep their case and keys do not depend on
// the locale.
char ToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ToLower(c);
    return out;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns -1 for a byte that is not a hex digit, which is how ParseValue tells whether a '$'
// starts a hex item.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the value items of one line (see docs/printing.md).
std::string ParseValue(std::string_view text) {
    std::string value;
    size_t i = 0;
    // Every byte goes through add, so a value stops growing at kMaxValueBytes while the rest of
    // the line is still scanned.
    auto add = [&](char byte) {
        if (value.size() < CPrinterDefinition::kMaxValueBytes) value += byte;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            // An unclosed quote runs to the end of the line.
            size_t close = text.find('"', i + 1);
            size_t end = close == std::string_view::npos ? text.size() : close;
            for (size_t k = i + 1; k < end; ++k) add(text[k]);
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else if (c == 'N' && i + 1 < text.size() && IsDigit(text[i + 1])) {
            unsigned byte = 0;  // the low eight bits of the number, however long
            for (++i; i < text.size() && IsDigit(text[i]); ++i) {
                // Masking at each step keeps the number from overflowing and equals taking it
                // modulo 256: N300 gives 44, and N0 gives the zero byte.
                byte = (byte * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFFu;
            }
            add(static_cast<char>(byte));
        } else if (c == '$' && i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) {
            unsigned byte = 0;
            for (++i; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
                // Only the last two hex digits survive: $1FF goes 0x1 → 0x1F → 0x1FF & 0xFF =
                // 0xFF.
                byte = ((byte << 4) | static_cast<unsigned>(HexDigit(text[i]))) & 0xFFu;
            }
            add(static_cast<char>(byte));
        } else if (c == '\'') {
            // A quoted single byte such as 'A' gives that byte, and this works for any byte, a
            // blank or an apostrophe included.
            if (i + 2 < text.size() && text[i + 2] == '\'') {
                add(text[i + 1]);
                i += 3;
            } else {
                // Stepping past the end is harmless, because the loop test ends the scan.
                i += 2;  // no closing apostrophe: both are dropped
            }
        } else if (text.substr(i, 3) == "ESC") {
            // ESC matches only in capitals and needs no separator: "ESC@" gives 27, and the '@' is
            // then dropped as a stray.
            add(27);
            i += 3;
        } else {
            ++i;  // blanks, commas, carriage returns and strays
        }
    }
    return value;
}

}  // namespace

bool CPrinterDefinition::LoadDefinition(const std::filesystem::path& path) {
    // An empty path, as an unresolved device path gives, takes the same failure path as an
    // unreadable file, so both show the one message.
    Result<std::string> bytes = path.empty() ? Result<std::string>(Status::NotFound("no path"))
                                             : files::ReadAll(path, kMaxFileBytes);
    if (!bytes.ok()) {
        ShowError("Ne morem odpreti datoteke tiskalnika");
        return false;
    }
    // Parse appends, so after a second load the first file's pairs stay in front and win every
    // lookup.
    Parse(*bytes);
    return true;
}

bool CPrinterDefinition::LoadDeviceDefinition(std::string_view devicePath) {
    return LoadDefinition(CurrentDeviceRoot().ResolveOrEmpty(devicePath));
}

void CPrinterDefinition::Parse(std::string_view bytes) {
    size_t start = 0;
    // The test is <= so that text after the last newline is parsed too; when a file ends in a
    // newline, the final empty line is skipped.
    while (start <= bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;

        // A comment runs to the end of the line, inside quotes too.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        // Only leading spaces are removed; the key is taken as it stands up to '=' and then
        // lower-cased.
        size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos) continue;
        line = line.substr(first);
        // A line without "=" has no value text; it defines nothing.
        size_t equals = line.find('=');
        // An '=' at position 0 means the line has no key.
        if (equals == 0 || equals == std::string_view::npos) continue;
        // LookupKey compares bytes, so callers must ask with lower-case keys.
        pairs_.emplace_back(Lower(line.substr(0, equals)), ParseValue(line.substr(equals + 1)));
    }
    // This is set even when no pair was found; StartJob then stops on the missing init key.
    loaded_ = true;
}

std::optional<std::string> CPrinterDefinition::LookupKey(std::string_view key) const {
    for (const auto& [name, value] : pairs_) {
        if (name == key) return value;
    }
    return std::nullopt;
}

std::optional<int> CPrinterDefinition::LookupNumber(std::string_view key) const {
    std::optional<std::string> value = LookupKey(key);
    if (!value) return std::nullopt;
    const std::string& s = *value;
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long n = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        n = n * 10 + (s[i] - '0');
        // Past INT_MAX the value is pinned one above it, so "99999999999" reads INT_MAX and
        // "-99999999999" becomes INT_MIN after negation.
        if (n > INT_MAX) n = static_cast<long long>(INT_MAX) + 1;  // saturate, keep reading
    }
    if (negative) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    if (n < INT_MIN) n = INT_MIN;
    return static_cast<int>(n);
}

// The decoded value must match whole, ignoring case; a missing key, an empty value or any other
// text gives serial.
InterfaceKind InterfaceKindOf(const CPrinterDefinition& definition) {
    std::optional<std::string> value = definition.LookupKey("interface");
    if (!value) return InterfaceKind::Serial;
    const std::string kind = Lower(*value);
    if (kind == "irda") return InterfaceKind::IrDA;
    if (kind == "serial") return InterfaceKind::Serial;
    if (kind == "rawir") return InterfaceKind::RawIr;
    if (kind == "file") return InterfaceKind::File;
    if (kind == "tcp") return InterfaceKind::Tcp;
    if (kind == "bluetooth") return InterfaceKind::Bluetooth;
    return InterfaceKind::Serial;
}

// A missing key gives None silently; only a present but unknown value is reported.
FlowControlMode FlowControlModeOf(const CPrinterDefinition& definition) {
    std::optional<std::string> value = definition.LookupKey("flowcontrol");
    if (!value) return FlowControlMode::None;
    const std::string mode = Lower(*value);
    if (mode == "dtr") return FlowControlMode::Dtr;
    if (mode == "xon/xoff") return FlowControlMode::XonXoff;
    if (mode == "ack/nack") return FlowControlMode::AckNak;
    if (mode == "none") return FlowControlMode::None;
    ShowError("Neznan nadzor prenosa za tiskanlik!", "Napaka!");
    return FlowControlMode::None;
}

std::unique_ptr<CPrinterChannel> CreateChannel(const CPrinterDefinition& definition) {
    // Both lookups run before the kind is checked, so an unknown flow-control value shows its
    // message for every kind.
    const InterfaceKind kind = InterfaceKindOf(definition);
    const FlowControlMode mode = FlowControlModeOf(definition);
    if (kind == InterfaceKind::Tcp) {
        TcpSetup setup;
        setup.host = definition.LookupKey("host").value_or("");
        // The default port stays only when the key is absent; a value that is present but not a
        // number reads 0.
        setup.port = definition.LookupNumber("port").value_or(setup.port);
        const int timeout = definition.LookupNumber("connecttimeout").value_or(0);
        // Only a positive timeout replaces the default, and it is capped at 60000 ms.
        if (timeout > 0) setup.connectTimeoutMs = std::min(timeout, 60000);
        auto channel = std::make_unique<CTcpChannel>(std::move(setup));
        channel->SetFlowControlMode(mode);  // the network paces itself
        return channel;
    }
    if (kind == InterfaceKind::Bluetooth) {
        SerialSetup setup;
        // Bluetooth goes through a serial channel on the named device, or on kDefaultRfcommDevice
        // when none is named; the baud rate is set only when positive.
        setup.portName = definition.LookupKey("device").value_or(kDefaultRfcommDevice);
        const int baud = definition.LookupNumber("baudrate").value_or(0);
        if (baud > 0) setup.baudRate = baud;
        auto channel = std::make_unique<CSerialChannel>(std::move(setup));
        channel->SetFlowControlMode(mode);
        return channel;
    }
    return CreateChannel(kind, mode);
}

}  // namespace vux::print
