/*
 * Turns expression text into a vector of tokens that always ends with an End token, or into an
 * error that names a 1-based position. A single position counter moves left to right, and a fixed
 * order of tests decides what each byte starts: blank, identifier, number, quoted text, dotted
 * keyword or alias dot, then operator. A leading dot is therefore tried first as the start of a
 * number, then as a keyword, and only then as an alias separator. Numbers are read with
 * from_chars, so the result never depends on the locale. Describe turns a token back into a short
 * quoted form for error messages.
 */
#include "xbase/expr_lexer.h"
#include "platform/text.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace vux::xbase::detail {

namespace {

// Every ctype call casts the byte to unsigned char, because a negative char is undefined behaviour
// there. For bytes above 127 the result follows the current C locale.
bool IsIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c) {
    return IsIdentStart(c) || std::isdigit(static_cast<unsigned char>(c));
}
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c));
}

using text::Upper;

// The caller passes a position that is already 1-based. The message reads "<what> at position N".
Status ErrorAt(size_t position, const std::string& what) {
    return Status::InvalidArgument(what + " at position " + std::to_string(position));
}

// A dotted keyword at `pos` (which holds '.'): .AND. .OR. .NOT. .T. .F. .Y. .N.
// Returns its length, or 0 when there is none.
size_t DottedKeyword(std::string_view text, size_t pos, TokenKind& kind) {
    // Scans letters after the dot. At least one letter and a closing dot are required, otherwise 0
    // comes back so the caller can try another reading. For ".5" or a trailing ".T" with no
    // closing dot the result is 0.
    size_t end = pos + 1;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
    if (end == pos + 1 || end >= text.size() || text[end] != '.') return 0;
    // Upper-casing makes keywords case-insensitive, so .and. and .T. match.
    std::string word = Upper(text.substr(pos + 1, end - pos - 1));
    if (word == "AND")
        kind = TokenKind::And;
    else if (word == "OR")
        kind = TokenKind::Or;
    else if (word == "NOT")
        kind = TokenKind::Not;
    else if (word == "T" || word == "Y")
        kind = TokenKind::True;
    else if (word == "F" || word == "N")
        kind = TokenKind::False;
    else
        return 0;
    // The length counts both dots: ".and." at pos 0 stops with end at 4, giving 4 - 0 + 1 = 5.
    // ".T." gives 3.
    return end - pos + 1;
}

}  // namespace

Result<std::vector<Token>> Tokenize(std::string_view text) {
    std::vector<Token> tokens;
    size_t pos = 0;
    // Used only for fixed-length punctuation. It leaves text and number at their defaults and
    // moves pos past the token.
    auto add = [&](TokenKind kind, size_t start, size_t length) {
        Token t;
        t.kind = kind;
        t.position = start + 1;
        tokens.push_back(std::move(t));
        pos = start + length;
    };
    while (pos < text.size()) {
        char c = text[pos];
        // Only these four blanks are skipped. Any other control byte falls through to the
        // "unexpected byte N" error.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
            continue;
        }
        size_t start = pos;
        // Letters, digits and underscores after a letter or underscore. The text is kept exactly
        // as written, case included.
        if (IsIdentStart(c)) {
            while (pos < text.size() && IsIdentChar(text[pos])) ++pos;
            Token t;
            t.kind = TokenKind::Identifier;
            t.position = start + 1;
            t.text = std::string(text.substr(start, pos - start));
            tokens.push_back(std::move(t));
            continue;
        }
        // A number starts with a digit or with a dot followed by a digit. That is why ".5" is a
        // number while ".AND." is not.
        if (IsDigit(c) || (c == '.' && pos + 1 < text.size() && IsDigit(text[pos + 1]))) {
            while (pos < text.size() && IsDigit(text[pos])) ++pos;
            if (pos < text.size() && text[pos] == '.') {
                // "5." is a number too, unless the dot starts .AND., .OR. ...
                char after = pos + 1 < text.size() ? text[pos + 1] : '\0';
                // For "1.5" the dot and "5" are consumed. For "5.AND." the letter after the dot
                // stops this, so 5 stays a number and the dot starts the keyword. For ".5" the
                // first loop reads nothing and the dot branch reads "5".
                if (!std::isalpha(static_cast<unsigned char>(after)) && after != '.') {
                    ++pos;
                    while (pos < text.size() && IsDigit(text[pos])) ++pos;
                }
            }
            Token t;
            t.kind = TokenKind::Number;
            t.position = start + 1;
            // from_chars, not strtod: the program's locale may use a decimal comma.
            auto [end, error] = std::from_chars(text.data() + start, text.data() + pos, t.number);
            (void)end;
            // from_chars leaves the target unchanged on overflow, so infinity is stored
            // explicitly, for example for a 400-digit integer. The span always starts with a digit
            // or a dot and a digit.
            if (error == std::errc::result_out_of_range) {
                t.number = std::numeric_limits<double>::infinity();
            }
            tokens.push_back(std::move(t));
            continue;
        }
        // Three delimiters are accepted, and '[' closes with ']'. There are no escapes: the
        // literal ends at the first closing byte, so it can hold the other quote kinds but never
        // its own delimiter.
        if (c == '\'' || c == '"' || c == '[') {
            char close = c == '[' ? ']' : c;
            size_t end = text.find(close, pos + 1);
            if (end == std::string_view::npos) {
                // The error points at the opening delimiter.
                return ErrorAt(start + 1, "unterminated text literal");
            }
            Token t;
            t.kind = TokenKind::String;
            t.position = start + 1;
            // Delimiters are excluded, so '' gives an empty text.
            t.text = std::string(text.substr(pos + 1, end - pos - 1));
            tokens.push_back(std::move(t));
            pos = end + 1;
            continue;
        }
        if (c == '.') {
            TokenKind kind;
            if (size_t length = DottedKeyword(text, pos, kind)) {
                add(kind, start, length);
                continue;
            }
            // A dot is an alias separator only when it touches the preceding identifier. In "a.b"
            // the identifier is at position 1 with length 1, the dot's start is 1, and 1 + 1 == 1
            // + 1. With "a .b" the test fails.
            bool afterName = !tokens.empty() && tokens.back().kind == TokenKind::Identifier &&
                             tokens.back().position + tokens.back().text.size() == start + 1;
            if (afterName && pos + 1 < text.size() && IsIdentStart(text[pos + 1])) {
                add(TokenKind::Dot, start, 1);
                continue;
            }
            return ErrorAt(start + 1, "unexpected '.'");
        }
        // At the end of the text next is '\0', so the two-byte checks below fail there.
        char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
        // The spellings "#", "!=" and "<>" all give NotEqual, and "!" gives Not like .NOT.. "->"
        // is tested before a lone minus.
        switch (c) {
            case '+':
                add(TokenKind::Plus, start, 1);
                continue;
            case '*':
                add(TokenKind::Star, start, 1);
                continue;
            case '/':
                add(TokenKind::Slash, start, 1);
                continue;
            case '$':
                add(TokenKind::Contains, start, 1);
                continue;
            case '#':
                add(TokenKind::NotEqual, start, 1);
                continue;
            case '(':
                add(TokenKind::LeftParen, start, 1);
                continue;
            case ')':
                add(TokenKind::RightParen, start, 1);
                continue;
            case ',':
                add(TokenKind::Comma, start, 1);
                continue;
            case '-':
                if (next == '>')
                    add(TokenKind::Arrow, start, 2);
                else
                    add(TokenKind::Minus, start, 1);
                continue;
            case '=':
                if (next == '=')
                    add(TokenKind::ExactEqual, start, 2);
                else
                    add(TokenKind::Equal, start, 1);
                continue;
            case '!':
                if (next == '=')
                    add(TokenKind::NotEqual, start, 2);
                else
                    add(TokenKind::Not, start, 1);
                continue;
            case '<':
                if (next == '>')
                    add(TokenKind::NotEqual, start, 2);
                else if (next == '=')
                    add(TokenKind::LessEqual, start, 2);
                else
                    add(TokenKind::Less, start, 1);
                continue;
            case '>':
                if (next == '=')
                    add(TokenKind::GreaterEqual, start, 2);
                else
                    add(TokenKind::Greater, start, 1);
                continue;
            default:
                break;
        }
        // A byte that cannot be printed is shown by its number, so the message stays readable.
        std::string shown = std::isprint(static_cast<unsigned char>(c))
                                ? std::string("'") + c + "'"
                                : "byte " + std::to_string(static_cast<unsigned char>(c));
        return ErrorAt(start + 1, "unexpected " + shown);
    }
    // The End token sits one past the last byte: for "a+b" its position is 4.
    Token end;
    end.kind = TokenKind::End;
    end.position = text.size() + 1;
    tokens.push_back(std::move(end));
    return tokens;
}

// Some token kinds have several spellings but are described by one fixed form: NotEqual is always
// shown as '<>' and Not as '.NOT.'. Only identifiers show their own text.
std::string Describe(const Token& token) {
    switch (token.kind) {
        case TokenKind::Identifier:
            return "'" + token.text + "'";
        case TokenKind::Number:
            return "number";
        case TokenKind::String:
            return "text literal";
        case TokenKind::True:
        case TokenKind::False:
            return "logical literal";
        case TokenKind::Plus:
            return "'+'";
        case TokenKind::Minus:
            return "'-'";
        case TokenKind::Star:
            return "'*'";
        case TokenKind::Slash:
            return "'/'";
        case TokenKind::Equal:
            return "'='";
        case TokenKind::ExactEqual:
            return "'=='";
        case TokenKind::NotEqual:
            return "'<>'";
        case TokenKind::Less:
            return "'<'";
        case TokenKind::LessEqual:
            return "'<='";
        case TokenKind::Greater:
            return "'>'";
        case TokenKind::GreaterEqual:
            return "'>='";
        case TokenKind::Contains:
            return "'$'";
        case TokenKind::Not:
            return "'.NOT.'";
        case TokenKind::And:
            return "'.AND.'";
        case TokenKind::Or:
            return "'.OR.'";
        case TokenKind::LeftParen:
            return "'('";
        case TokenKind::RightParen:
            return "')'";
        case TokenKind::Comma:
            return "','";
        case TokenKind::Arrow:
            return "'->'";
        case TokenKind::Dot:
            return "'.'";
        case TokenKind::End:
            return "end of expression";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

}  // namespace vux::xbase::detail
