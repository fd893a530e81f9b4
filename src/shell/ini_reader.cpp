#include "shell/ini_reader.h"

#include <fstream>

#include "window/messages.h"

namespace vux::shell {
namespace {

// Reads the next piece as a line reader with a 50-byte buffer would: up to
// kIniPieceLength bytes, stopping after a newline (which stays in the piece).
bool NextPiece(std::istream& in, std::string& piece) {
    piece.clear();
    char c;
    while (piece.size() < kIniPieceLength && in.get(c)) {
        piece += c;
        if (c == '\n') break;
    }
    return !piece.empty();
}

bool IsLineEnd(const std::string& piece, size_t i) {
    if (piece[i] == '\n') return true;
    // CR-LF files: the CR belongs to the line end, not to the value.
    return piece[i] == '\r' && (i + 1 == piece.size() || piece[i + 1] == '\n');
}

}  // namespace

bool ReadIniValue(const std::filesystem::path& file, std::string_view key, std::string& value) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string piece;
    while (NextPiece(in, piece)) {
        if (piece.compare(0, key.size(), key) != 0) continue;
        size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            window::CurrentMessages().Show("Napaka v datoteki");
            return false;
        }
        size_t end = equals + 1;
        while (end < piece.size() && piece[end] != '=' && !IsLineEnd(piece, end)) ++end;
        value = piece.substr(equals + 1, end - equals - 1);
        return true;
    }
    return false;
}

}  // namespace vux::shell
