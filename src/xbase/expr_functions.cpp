/*
 * Turns a function call in an xbase expression into a typed node and evaluates it. MakeCall
 * resolves the name against the sorted kFunctions table and checks the argument count and types
 * against the signature's parameter letters. It then fixes the result type and, for character
 * results, a length from LengthOf that is used to size index keys. The resulting CallNode
 * evaluates its arguments into Slots and dispatches on the Fn value in Apply. Functions that build
 * new text write it into a per-node buffer_, while trimming and slicing functions return part of
 * the argument text.
 */
#include "xbase/expr_functions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "xbase/expr_numeric.h"
#include "xbase/expr_operators.h"

namespace vux::xbase::detail {

namespace {

// One value per supported function; Apply switches on it, except Iif, which Eval handles itself.
enum class Fn {
    Abs,
    Alltrim,
    Asc,
    At,
    Chr,
    Ctod,
    Date,
    Day,
    Deleted,
    Dtoc,
    Dtos,
    Empty,
    Iif,
    Int,
    Left,
    Len,
    Lower,
    Ltrim,
    Month,
    Padl,
    Padr,
    Recno,
    Replicate,
    Right,
    Round,
    Rtrim,
    Space,
    Str,
    Strzero,
    Substr,
    Trim,
    Upper,
    Val,
    Year,
};

struct Signature {
    const char* name;
    Fn fn;
    ValueType result;    // IIF: the type of its second argument
    const char* params;  // one letter per parameter: C N D L, or * for any type
    // Minimum argument count; the length of params is the maximum, so STR accepts 1 to 3
    // arguments.
    int required;
    bool pure;  // false: depends on the record or the clock
};

constexpr ValueType C = ValueType::Character, N = ValueType::Numeric, D = ValueType::Date,
                    L = ValueType::Logical;

// Sorted by name (abbreviations are looked up by prefix).
const Signature kFunctions[] = {
    {"ABS", Fn::Abs, N, "N", 1, true},
    {"ALLTRIM", Fn::Alltrim, C, "C", 1, true},
    {"ASC", Fn::Asc, N, "C", 1, true},
    {"AT", Fn::At, N, "CC", 2, true},
    {"CHR", Fn::Chr, C, "N", 1, true},
    {"CTOD", Fn::Ctod, D, "C", 1, true},
    {"DATE", Fn::Date, D, "", 0, false},
    {"DAY", Fn::Day, N, "D", 1, true},
    {"DELETED", Fn::Deleted, L, "", 0, false},
    {"DTOC", Fn::Dtoc, C, "D", 1, true},
    {"DTOS", Fn::Dtos, C, "D", 1, true},
    {"EMPTY", Fn::Empty, L, "*", 1, true},
    {"IIF", Fn::Iif, C, "L**", 3, true},
    {"INT", Fn::Int, N, "N", 1, true},
    {"LEFT", Fn::Left, C, "CN", 2, true},
    {"LEN", Fn::Len, N, "C", 1, true},
    {"LOWER", Fn::Lower, C, "C", 1, true},
    {"LTRIM", Fn::Ltrim, C, "C", 1, true},
    {"MONTH", Fn::Month, N, "D", 1, true},
    {"PADL", Fn::Padl, C, "CNC", 2, true},
    {"PADR", Fn::Padr, C, "CNC", 2, true},
    {"RECNO", Fn::Recno, N, "", 0, false},
    {"REPLICATE", Fn::Replicate, C, "CN", 2, true},
    {"RIGHT", Fn::Right, C, "CN", 2, true},
    {"ROUND", Fn::Round, N, "NN", 2, true},
    {"RTRIM", Fn::Rtrim, C, "C", 1, true},
    {"SPACE", Fn::Space, C, "N", 1, true},
    {"STR", Fn::Str, C, "NNN", 1, true},
    {"STRZERO", Fn::Strzero, C, "NNN", 1, true},
    {"SUBSTR", Fn::Substr, C, "CNN", 2, true},
    {"TRIM", Fn::Trim, C, "C", 1, true},
    {"UPPER", Fn::Upper, C, "C", 1, true},
    {"VAL", Fn::Val, N, "C", 1, true},
    {"YEAR", Fn::Year, N, "D", 1, true},
};

// Maps a parameter letter to its type, with 'C' falling to the default; '*' never gets here
// because MakeCall skips it.
ValueType ParamType(char letter) {
    switch (letter) {
        case 'N':
            return N;
        case 'D':
            return D;
        case 'L':
            return L;
        default:
            return C;
    }
}

// Upper-cases the name and returns an exact match at once. Otherwise a name of 4 or more
// characters may abbreviate exactly one function: "subs" finds SUBSTR. Shorter prefixes never
// match, and a prefix shared by several names is reported as ambiguous through error.
const Signature* Find(std::string_view name, std::string& error) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Signature* match = nullptr;
    int prefixMatches = 0;
    for (const Signature& s : kFunctions) {
        std::string_view full = s.name;
        if (full == upper) return &s;
        if (upper.size() >= 4 && full.substr(0, upper.size()) == upper) {
            match = &s;
            ++prefixMatches;
        }
    }
    if (prefixMatches == 1) return match;
    error = prefixMatches > 1 ? "ambiguous function name " + std::string(name)
                              : "unknown function " + std::string(name);
    return nullptr;
}

// Used as the STR and STRZERO width when none is given, both for the static length and at
// evaluation.
const uint32_t kDefaultStrWidth = 10;

// Only constant arguments give a value known before evaluation; a missing or computed argument
// yields nullopt, and the caller falls back.
std::optional<double> ConstantNumber(const std::vector<NodePtr>& args, size_t index) {
    if (index >= args.size() || !args[index]->IsConstant()) return std::nullopt;
    return static_cast<const ConstantNode&>(*args[index]).value().number();
}

// known is false when the length depends on values seen only at evaluation.
struct Length {
    uint32_t length;
    bool known;
};

// Narrows a count to the bounds 0 and high through ClampToInteger.
uint32_t Clip(double value, uint32_t high) {
    return static_cast<uint32_t>(ClampToInteger(value, 0, high));
}

// Character result length as index keys are sized.
Length LengthOf(Fn fn, const std::vector<NodePtr>& args) {
    // Trimming and case functions keep the argument's length as their maximum, because a key must
    // fit the untrimmed text.
    const uint32_t argLength = args.empty() ? 0 : args[0]->length();
    const bool argKnown = !args.empty() && args[0]->lengthKnown();
    switch (fn) {
        case Fn::Alltrim:
        case Fn::Ltrim:
        case Fn::Rtrim:
        case Fn::Trim:
        case Fn::Upper:
        case Fn::Lower:
            return {argLength, argKnown};
        case Fn::Chr:
            return {1, true};
        case Fn::Dtoc:
        case Fn::Dtos:
            return {8, true};
        case Fn::Iif:
            // IIF takes the longer branch, and its length is known only when both branch lengths
            // are.
            return {std::max(args[1]->length(), args[2]->length()),
                    args[1]->lengthKnown() && args[2]->lengthKnown()};
        case Fn::Left:
        case Fn::Right:
            // LEFT(x,5) with x 10 long gives 5; a constant larger than the argument length is cut
            // to that length.
            if (auto n = ConstantNumber(args, 1)) return {Clip(*n, argLength), argKnown};
            return {argLength, argKnown};
        case Fn::Padl:
        case Fn::Padr:
            // PADL and PADR always produce the requested width, so a constant width is known even
            // when the text argument is computed.
            if (auto n = ConstantNumber(args, 1)) return {Clip(*n, kMaxTextLength), true};
            return {0, false};
        case Fn::Space:
            if (auto n = ConstantNumber(args, 0)) return {Clip(*n, kMaxTextLength), true};
            return {0, false};
        case Fn::Replicate:
            if (auto n = ConstantNumber(args, 1)) {
                // REPLICATE(x,3) with x 2 long gives 6, capped at kMaxTextLength.
                return {Clip(*n * argLength, kMaxTextLength), argKnown};
            }
            return {0, false};
        case Fn::Str:
        case Fn::Strzero:
            // With no width argument, STR gives the default 10.
            if (args.size() < 2) return {kDefaultStrWidth, true};
            if (auto n = ConstantNumber(args, 1)) return {Clip(*n, kMaxTextLength), true};
            return {0, false};
        case Fn::Substr: {
            uint32_t available = argLength;
            // SUBSTR(x,3,4) with x 10 long: skip is 2, available is 8, and the result is 4.
            // SUBSTR(x,3) gives 8, and a start past the end leaves 0.
            if (auto start = ConstantNumber(args, 1)) {
                uint32_t skip = Clip(*start - 1, argLength);
                available = argLength - skip;
            }
            if (args.size() < 3) return {available, argKnown};
            if (auto n = ConstantNumber(args, 2)) return {Clip(*n, available), argKnown};
            return {available, argKnown};
        }
        default:
            return {0, true};
    }
}

// Reads day, month and year in that order, each 1 to 4 digits; leading blanks are skipped and
// trailing blanks are allowed. A year of at most two digits is placed by a pivot: "05/03/49" gives
// 2049 and "05/03/50" gives 1950, while "05/03/0049" stays 49.
int32_t ParseCtod(std::string_view text) {
    // d/m/y with '/', '.' or '-' between; anything else is the empty date.
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    for (int i = 0; i < 3; ++i) {
        // At most 4 digits are read per part; a fifth digit is then met where a separator is
        // expected, and the text gives the empty date.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits[i] < 4) {
            parts[i] = parts[i] * 10 + (text[pos] - '0');
            ++digits[i];
            ++pos;
        }
        if (digits[i] == 0) return kEmptyDate;
        if (i < 2) {
            if (pos >= text.size() || (text[pos] != '/' && text[pos] != '.' && text[pos] != '-')) {
                return kEmptyDate;
            }
            ++pos;
        }
    }
    if (!TrimRight(text.substr(pos)).empty()) return kEmptyDate;
    int year = parts[2];
    if (digits[2] <= 2) year += year < 50 ? 2000 : 1900;
    return JulianDay(year, parts[1], parts[0]);
}

// Holds the signature, the owned argument nodes and the case map. buffer_ is mutable so that const
// Eval can build text in it; each evaluation overwrites the text from the previous one.
class CallNode : public Node {
  public:
    CallNode(const Signature& sig, ValueType type, Length length, std::vector<NodePtr> args,
             const CaseMap& caseMap)
        : Node(type, length.length, length.known),
          sig_(sig),
          args_(std::move(args)),
          caseMap_(caseMap) {}

    // DATE, DELETED and RECNO are impure; every other function depends only on its arguments.
    bool IsPure() const override { return sig_.pure; }
    NodeShape Shape() const override {
        NodeShape shape;
        // Only DELETED() calls get a distinct shape kind; every other call keeps the default
        // shape.
        if (sig_.fn == Fn::Deleted) shape.kind = NodeShape::Kind::Deleted;
        return shape;
    }

    // IIF evaluates only the chosen branch, so the other branch neither runs nor can fail. Other
    // calls evaluate all arguments left to right and stop at the first failure; three slots cover
    // the longest parameter list.
    bool Eval(EvalState& state, Slot& out) const override {
        if (sig_.fn == Fn::Iif) {
            Slot condition;
            if (!args_[0]->Eval(state, condition)) return false;
            return args_[condition.logical ? 1 : 2]->Eval(state, out);
        }
        Slot a[3];
        for (size_t i = 0; i < args_.size(); ++i) {
            if (!args_[i]->Eval(state, a[i])) return false;
        }
        return Apply(state, a, out);
    }

  private:
    // Rejects generated text longer than kMaxTextLength before handing buffer_ out as the result.
    bool SetText(EvalState& state, Slot& out) const {
        if (buffer_.size() > kMaxTextLength) return state.Fail("text too long");
        out.text = buffer_;
        return true;
    }

    // A count argument of LEFT, SPACE, PADL...: negative means none.
    static size_t Count(double value) {
        // The upper bound of kMaxTextLength + 1 lets callers tell an over-long request from the
        // largest allowed one: SPACE(1e9) becomes kMaxTextLength + 1 and fails.
        return static_cast<size_t>(ClampToInteger(value, 0, int64_t{kMaxTextLength} + 1));
    }

    bool Apply(EvalState& state, const Slot* a, Slot& out) const {
        const std::string_view s = a[0].text;
        const size_t argc = args_.size();
        switch (sig_.fn) {
            case Fn::Abs:
                out.number = std::fabs(a[0].number);
                return true;
            case Fn::Alltrim: {
                // Trailing blanks go first, then leading spaces; an all-blank string gives empty
                // text.
                std::string_view t = TrimRight(s);
                size_t first = t.find_first_not_of(' ');
                out.text = first == std::string_view::npos ? std::string_view() : t.substr(first);
                return true;
            }
            case Fn::Asc:
                out.number = s.empty() ? 0 : static_cast<unsigned char>(s[0]);
                return true;
            case Fn::At: {
                // AT(needle, haystack) is 1-based and gives 0 when the needle is absent or empty:
                // AT("b","abc") is 2.
                size_t at = a[0].text.empty() ? std::string_view::npos : a[1].text.find(a[0].text);
                out.number = at == std::string_view::npos ? 0 : static_cast<double>(at + 1);
                return true;
            }
            case Fn::Chr: {
                // The negated range test also rejects NaN; fractions are truncated by the cast, so
                // CHR(65.7) gives byte 65.
                if (!(a[0].number >= 0 && a[0].number < 256)) {
                    return state.Fail("CHR() needs a code from 0 to 255");
                }
                buffer_.assign(1, static_cast<char>(static_cast<unsigned char>(a[0].number)));
                return SetText(state, out);
            }
            case Fn::Ctod:
                out.date = ParseCtod(s);
                return true;
            case Fn::Date: {
                LocalTime now = CurrentClock().Now();
                out.date = JulianDay(now.year, now.month, now.day);
                return true;
            }
            case Fn::Day:
            case Fn::Month:
            case Fn::Year: {
                // When ToCivil yields no civil date, DAY, MONTH and YEAR all give 0.
                auto civil = ToCivil(a[0].date);
                if (!civil)
                    out.number = 0;
                else if (sig_.fn == Fn::Day)
                    out.number = civil->day;
                else if (sig_.fn == Fn::Month)
                    out.number = civil->month;
                else
                    out.number = civil->year;
                return true;
            }
            case Fn::Deleted:
                out.logical = state.record.Deleted();
                return true;
            case Fn::Dtoc: {
                auto civil = ToCivil(a[0].date);
                // The format is day/month/two-digit year in 8 bytes; a date with no civil form
                // keeps the blank pattern.
                char text[16] = "  /  /  ";
                if (civil) {
                    std::snprintf(text, sizeof text, "%02d/%02d/%02d", civil->day, civil->month,
                                  civil->year % 100);
                }
                buffer_.assign(text, 8);
                return SetText(state, out);
            }
            case Fn::Dtos:
                buffer_ = FormatDtos(a[0].date);
                return SetText(state, out);
            case Fn::Empty:
                // EMPTY tests by the argument's static type: text made only of blanks, tabs or
                // line breaks, zero, the empty date, or false.
                switch (args_[0]->type()) {
                    case C:
                        out.logical = s.find_first_not_of(" \t\r\n") == std::string_view::npos;
                        break;
                    case N:
                        out.logical = a[0].number == 0;
                        break;
                    case D:
                        out.logical = a[0].date == kEmptyDate;
                        break;
                    case L:
                        out.logical = !a[0].logical;
                        break;
                }
                return true;
            case Fn::Int:
                // Truncates toward zero: INT(-2.7) is -2.
                out.number = std::trunc(a[0].number);
                return true;
            case Fn::Left:
                // A negative count gives empty text, and a count beyond the text gives all of it.
                out.text = s.substr(0, std::min(Count(a[1].number), s.size()));
                return true;
            case Fn::Len:
                out.number = static_cast<double>(s.size());
                return true;
            case Fn::Lower:
            case Fn::Upper: {
                // Each byte goes through the code-page map, so the length stays the same.
                buffer_.assign(s);
                bool up = sig_.fn == Fn::Upper;
                for (char& c : buffer_) {
                    auto b = static_cast<unsigned char>(c);
                    c = static_cast<char>(up ? caseMap_.Upper(b) : caseMap_.Lower(b));
                }
                return SetText(state, out);
            }
            case Fn::Ltrim: {
                size_t first = s.find_first_not_of(' ');
                out.text = first == std::string_view::npos ? std::string_view() : s.substr(first);
                return true;
            }
            case Fn::Rtrim:
            case Fn::Trim:
                out.text = TrimRight(s);
                return true;
            case Fn::Padl:
            case Fn::Padr: {
                size_t width = Count(a[1].number);
                if (width > kMaxTextLength) return state.Fail("text too long");
                // Only the first character of the third argument is used; a missing or empty one
                // pads with blanks. PADL("ab",5,"*") is "***ab" and PADR gives "ab***".
                char fill = argc > 2 && !a[2].text.empty() ? a[2].text[0] : ' ';
                if (s.size() >= width) {
                    buffer_.assign(s.substr(0, width));  // too long: keeps the beginning
                } else if (sig_.fn == Fn::Padl) {
                    buffer_.assign(width - s.size(), fill).append(s);
                } else {
                    buffer_.assign(s).append(width - s.size(), fill);
                }
                return SetText(state, out);
            }
            case Fn::Recno:
                out.number = state.record.RecNo();
                return true;
            case Fn::Replicate: {
                size_t times = Count(a[1].number);
                // Checked by division before building, so times * size cannot overflow; empty text
                // gives empty output for any count.
                if (!s.empty() && times > kMaxTextLength / s.size()) {
                    return state.Fail("text too long");
                }
                buffer_.clear();
                for (size_t i = 0; i < times; ++i) buffer_.append(s);
                return SetText(state, out);
            }
            case Fn::Right: {
                size_t n = std::min(Count(a[1].number), s.size());
                // RIGHT("abcdef",2) is "ef"; n is at most the size, so the start position cannot
                // underflow.
                out.text = s.substr(s.size() - n);
                return true;
            }
            case Fn::Round:
                out.number = RoundHalfAway(a[0].number,
                                           static_cast<int>(ClampToInteger(a[1].number, -18, 18)));
                return true;
            case Fn::Space: {
                size_t n = Count(a[0].number);
                if (n > kMaxTextLength) return state.Fail("text too long");
                buffer_.assign(n, ' ');
                return SetText(state, out);
            }
            case Fn::Str:
            case Fn::Strzero: {
                double width = argc > 1 ? a[1].number : kDefaultStrWidth;
                // NaN and widths outside 1-255 fail instead of being clamped; a fractional width
                // is truncated by the cast below.
                if (!(width >= 1 && width <= 255)) {
                    return state.Fail(std::string(sig_.name) + "() width must be 1 to 255");
                }
                // Decimals are clamped to 0-18 and never cause a failure.
                int decimals = argc > 2 ? static_cast<int>(ClampToInteger(a[2].number, 0, 18)) : 0;
                FormatNumber(a[0].number, static_cast<int>(width), decimals, sig_.fn == Fn::Strzero,
                             buffer_);
                return SetText(state, out);
            }
            case Fn::Substr: {
                // A start before the first byte counts from the first; past the end gives "".
                size_t start = static_cast<size_t>(
                    ClampToInteger(a[1].number, 1, int64_t{kMaxTextLength} + 2) - 1);
                // The 1-based start becomes 0-based: SUBSTR("abcdef",0,2) starts at 0 and gives
                // "ab", while SUBSTR("abc",5) gives "".
                if (start >= s.size()) {
                    out.text = std::string_view();
                    return true;
                }
                // Without a count, the rest of the text is taken; substr cuts a longer count to
                // what remains.
                size_t n = argc > 2 ? Count(a[2].number) : s.size();
                out.text = s.substr(start, n);
                return true;
            }
            case Fn::Val:
                out.number = ParseLeadingNumber(s);
                return true;
            // IIF is handled in Eval and never gets here; if it did, it would fall through to the
            // internal error.
            case Fn::Iif:
                break;
        }
        return state.Fail("internal: bad function");
    }

    const Signature& sig_;
    std::vector<NodePtr> args_;
    const CaseMap& caseMap_;
    mutable std::string buffer_;
};

}  // namespace

// Fails with InvalidArgument for an unknown or ambiguous name, a wrong argument count, a mistyped
// argument, or IIF branches of different types. The returned node refers to the static table entry
// and to caseMap, so caseMap must outlive it.
Result<NodePtr> MakeCall(std::string_view name, std::vector<NodePtr> args, const CaseMap& caseMap) {
    std::string error;
    const Signature* sig = Find(name, error);
    if (!sig) return Status::InvalidArgument(error);
    std::string_view params = sig->params;
    if (args.size() < static_cast<size_t>(sig->required) || args.size() > params.size()) {
        // The message gives a single count or a range: "AT() takes 2 arguments", "SUBSTR() takes 2
        // to 3 arguments".
        std::string count =
            sig->required == static_cast<int>(params.size())
                ? std::to_string(params.size())
                : std::to_string(sig->required) + " to " + std::to_string(params.size());
        return Status::InvalidArgument(std::string(sig->name) + "() takes " + count +
                                       (params.size() == 1 ? " argument" : " arguments"));
    }
    for (size_t i = 0; i < args.size(); ++i) {
        // '*' accepts any type, as for EMPTY and the IIF branches.
        if (params[i] == '*') continue;
        if (args[i]->type() != ParamType(params[i])) {
            return Status::InvalidArgument("argument " + std::to_string(i + 1) + " of " +
                                           sig->name + "() must be of type " + params[i] +
                                           ", not " + ValueTypeName(args[i]->type()));
        }
    }
    ValueType result = sig->result;
    if (sig->fn == Fn::Iif) {
        if (args[1]->type() != args[2]->type()) {
            return Status::InvalidArgument(std::string("IIF() branches differ in type: ") +
                                           ValueTypeName(args[1]->type()) + " and " +
                                           ValueTypeName(args[2]->type()));
        }
        // This replaces the C placeholder that kFunctions gives IIF.
        result = args[1]->type();
    }
    // Only character results get a computed length; logical results are 1 wide, and numbers and
    // dates are 8.
    Length length = result == C ? LengthOf(sig->fn, args) : Length{result == L ? 1u : 8u, true};
    return NodePtr(std::make_unique<CallNode>(*sig, result, length, std::move(args), caseMap));
}

}  // namespace vux::xbase::detail
