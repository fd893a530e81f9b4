// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// Splits expression text into tokens. Internal to the expression pipeline.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace vux::xbase::detail {

enum class TokenKind {
    Identifier,
    Number,
    String,
    True,
    False,
    Plus,
    Minus,
    Star,
    Slash,
    Equal,       // =
    ExactEqual,  // ==
    NotEqual,    // <> # !=
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Contains,  // $
    Not,       // .NOT. !
    And,
    Or,
    LeftParen,
    RightParen,
    Comma,
    Arrow,  // alias->field
    Dot,    // alias.field
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    size_t position = 0;  // 1-based offset of the first byte in the text
    std::string text;     // identifier as written, or the bytes of a string literal
    double number = 0;
};

// The whole text as tokens ending with End, or an error naming the position.
Result<std::vector<Token>> Tokenize(std::string_view text);

// "'+'", "end of expression", ...: for messages.
std::string Describe(const Token& token);

}  // namespace vux::xbase::detail
