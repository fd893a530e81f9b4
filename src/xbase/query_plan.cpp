/*
 * Builds, from a filter's text, the terms an index or field order can answer. The filter is
 * tokenized and split into its top-level .AND. terms. Each term of the form key, operator,
 * constant is matched against the main table's tags by comparing normalized token lists. A term
 * with no fitting tag may still use the in-memory order of a bare character field. Candidates
 * reads every usable term's entries under limits that grow, keeps the narrowest term's record
 * numbers and returns them ascending without repeats. The query still tests the whole filter on
 * each candidate.
 */
#include "xbase/query_plan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/text.h"
#include "xbase/cdx_cursor.h"
#include "xbase/expr_lexer.h"
#include "xbase/expr_parser.h"
#include "xbase/field_order.h"
#include "xbase/index_key.h"
#include "xbase/index_table.h"

namespace vux::xbase {

namespace {

using detail::Token;
using detail::TokenKind;
using Tokens = std::vector<Token>;

// NotEqual and Contains count here when a term is checked for exactly one comparison, though
// Make's operator switch then serves neither.
bool IsComparison(TokenKind k) {
    switch (k) {
        case TokenKind::Equal:
        case TokenKind::ExactEqual:
        case TokenKind::NotEqual:
        case TokenKind::Less:
        case TokenKind::LessEqual:
        case TokenKind::Greater:
        case TokenKind::GreaterEqual:
        case TokenKind::Contains:
            return true;
        default:
            return false;
    }
}

using text::Upper;

// A token range [begin, end) of one filter.
struct Span {
    size_t begin, end;
};

// Tokens compared the way two writings of one expression compare: names in
// any case, the main table's alias dropped, outer parentheses removed.
std::vector<std::string> Normalized(const Tokens& tokens, Span span, const std::string& alias) {
    // Outer parentheses are stripped repeatedly, but only when the first opens the pair the last
    // closes. In (a)+(b) the depth returns to 0 before the last token, so nothing is stripped.
    while (span.end - span.begin >= 2 && tokens[span.begin].kind == TokenKind::LeftParen &&
           tokens[span.end - 1].kind == TokenKind::RightParen) {
        // Only when the two parentheses belong together.
        int depth = 0;
        bool outer = true;
        for (size_t i = span.begin; i < span.end - 1; ++i) {
            if (tokens[i].kind == TokenKind::LeftParen) ++depth;
            if (tokens[i].kind == TokenKind::RightParen) --depth;
            if (depth == 0) {
                outer = false;
                break;
            }
        }
        if (!outer) break;
        ++span.begin;
        --span.end;
    }
    std::vector<std::string> out;
    for (size_t i = span.begin; i < span.end; ++i) {
        const Token& t = tokens[i];
        // An identifier equal to the main alias and followed by -> or . is dropped with that
        // token. With main alias CUST, CUST->NAME and NAME then normalize the same.
        if (t.kind == TokenKind::Identifier && i + 1 < span.end &&
            (tokens[i + 1].kind == TokenKind::Arrow || tokens[i + 1].kind == TokenKind::Dot) &&
            Upper(t.text) == alias) {
            ++i;  // alias and arrow
            continue;
        }
        // Each token becomes its kind number, a colon and its text. Identifiers are upper-cased,
        // strings kept as written, numbers formatted by std::to_string, and other tokens carry
        // only their kind.
        std::string item = std::to_string(static_cast<int>(t.kind)) + ":";
        if (t.kind == TokenKind::Identifier)
            item += Upper(t.text);
        else if (t.kind == TokenKind::String)
            item += t.text;
        else if (t.kind == TokenKind::Number)
            item += std::to_string(t.number);
        out.push_back(std::move(item));
    }
    return out;
}

// The top-level terms of a conjunction; one term when .OR. appears at the top.
std::vector<Span> Conjuncts(const Tokens& tokens) {
    // The last token is End and never belongs to a term.
    const size_t end = tokens.size() - 1;  // the End token
    std::vector<Span> out;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < end; ++i) {
        TokenKind k = tokens[i].kind;
        if (k == TokenKind::LeftParen) ++depth;
        if (k == TokenKind::RightParen) --depth;
        if (depth != 0) continue;
        // A top-level .OR. keeps the filter whole, because its parts need not each hold.
        if (k == TokenKind::Or) return {Span{0, end}};
        if (k == TokenKind::And) {
            out.push_back({start, i});
            start = i + 1;
        }
    }
    out.push_back({start, end});
    // A whole filter in parentheses: look inside.
    if (out.size() == 1 && end >= 2 && tokens[0].kind == TokenKind::LeftParen) {
        Tokens inner(tokens.begin() + 1, tokens.begin() + static_cast<long>(end));
        if (inner.back().kind == TokenKind::RightParen) {
            inner.back().kind = TokenKind::End;
            int d = 0;
            bool closed = false;
            for (size_t i = 0; i + 1 < inner.size(); ++i) {
                if (inner[i].kind == TokenKind::LeftParen) ++d;
                if (inner[i].kind == TokenKind::RightParen && --d < 0) closed = true;
            }
            if (!closed) {
                auto spans = Conjuncts(inner);
                for (Span& s : spans) {
                    ++s.begin;
                    ++s.end;
                }
                return spans;
            }
        }
    }
    return out;
}

std::string_view TextOf(std::string_view filter, const Tokens& tokens, Span span) {
    // Positions are 1-based. The text runs to the start of the token after the span, the End token
    // for the last span, so trailing blanks are included.
    size_t from = tokens[span.begin].position - 1;
    size_t to = tokens[span.end].position - 1;
    return filter.substr(from, to - from);
}

// The value of a constant operand, or nothing when it names a field or
// depends on the record or the clock.
std::optional<Value> ConstantOf(std::string_view text) {
    // No fields are bound, so any field reference fails to parse. Only a node the parser marks
    // constant gives a value.
    auto node = detail::Parse(text, NoFields(), CaseMap::Windows1250());
    if (!node.ok() || !node.value()->IsConstant()) return std::nullopt;
    return static_cast<const detail::ConstantNode&>(*node.value()).value();
}

// Turns constant-op-key into key-op-constant: 5 < X becomes X > 5. Equality operators are their
// own mirror.
QueryPlan::Op Mirror(QueryPlan::Op op) {
    switch (op) {
        case QueryPlan::Op::Less:
            return QueryPlan::Op::Greater;
        case QueryPlan::Op::LessEqual:
            return QueryPlan::Op::GreaterEqual;
        case QueryPlan::Op::Greater:
            return QueryPlan::Op::Less;
        case QueryPlan::Op::GreaterEqual:
            return QueryPlan::Op::LessEqual;
        default:
            return op;
    }
}

// order is the sign of the key against the constant; Begins and Equals both need 0.
bool Holds(QueryPlan::Op op, int order) {
    switch (op) {
        case QueryPlan::Op::Less:
            return order < 0;
        case QueryPlan::Op::LessEqual:
            return order <= 0;
        case QueryPlan::Op::Greater:
            return order > 0;
        case QueryPlan::Op::GreaterEqual:
            return order >= 0;
        default:
            return order == 0;
    }
}

// Matches any token whose text starts with UPPE or LOWE, which covers key expressions that fold
// letter case.
bool UsesLetterCase(const std::vector<std::string>& tokens) {
    for (const std::string& t : tokens) {
        if (t.find(":UPPE") != std::string::npos || t.find(":LOWE") != std::string::npos) return true;
    }
    return false;
}

// Where a key stands against a term: before the entries it accepts, among
// them (accepted or not), or after them.
enum class Place { Before, Accept, Skip, After };

class KeyTest {
  public:
    KeyTest(const QueryPlan::Term& term, IndexKeyType type, uint32_t keyLength)
        : op_(term.op), type_(type), length_(keyLength) {
        // Character constants are kept without trailing blanks. Numeric and date constants are
        // kept as a number, dates by julian day.
        if (type == IndexKeyType::Character) {
            text_ = std::string(TrimRight(term.constant.text()));
            if (op_ == QueryPlan::Op::Equals) text_.resize(std::max<size_t>(text_.size(), 0));
        } else {
            number_ = term.constant.IsDate() ? term.constant.julianDay() : term.constant.number();
        }
    }

    // True when no entry can be accepted (a text longer than the key).
    bool Empty() const {
        // Begins and Equals cannot accept a key shorter than the text, while the range operators
        // still can.
        return type_ == IndexKeyType::Character && text_.size() > length_ &&
               (op_ == QueryPlan::Op::Begins || op_ == QueryPlan::Op::Equals);
    }

    // The lowest (key, recno) an accepted entry can have; empty = the first.
    std::string LowerBound() const {
        if (type_ != IndexKeyType::Character) {
            // Less and LessEqual accept from the smallest key on, so the walk starts at the first
            // entry.
            if (op_ == QueryPlan::Op::Less || op_ == QueryPlan::Op::LessEqual) return {};
            return EncodeNumericKey(number_);
        }
        if (op_ == QueryPlan::Op::Less || op_ == QueryPlan::Op::LessEqual) return {};
        std::string key = text_.substr(0, std::min<size_t>(text_.size(), length_));
        // Equals pads with blanks, the exact key such a record has; the others pad with zero
        // bytes, the smallest key starting with the text. Example with an 8-byte key: == "AB"
        // seeks AB plus six blanks, = "AB" seeks AB plus six zero bytes.
        key.resize(length_, op_ == QueryPlan::Op::Equals ? ' ' : '\0');
        return key;
    }

    Place Where(std::string_view key) const {
        int order;
        if (type_ != IndexKeyType::Character) {
            const double v = DecodeNumericKey(key);
            order = v < number_ ? -1 : (number_ < v ? 1 : 0);
        } else if (op_ == QueryPlan::Op::Begins) {
            // Only the text's length of the key is compared; Empty has ensured the key is at least
            // that long.
            int c = std::memcmp(key.data(), text_.data(), text_.size());
            return c < 0 ? Place::Before : (c > 0 ? Place::After : Place::Accept);
        } else {
            order = CompareText(key, text_);
        }
        const bool accepted = Holds(op_, order);
        // The operator decides which side a rejected key lies on. For Less a rejected key is past
        // the range and ends the walk; for Greater it is still before the range and is skipped.
        switch (op_) {
            case QueryPlan::Op::Less:
            case QueryPlan::Op::LessEqual:
                return accepted ? Place::Accept : Place::After;
            case QueryPlan::Op::Greater:
            case QueryPlan::Op::GreaterEqual:
                return accepted ? Place::Accept : Place::Before;
            default:
                return accepted ? Place::Accept : (order < 0 ? Place::Before : Place::After);
        }
    }

  private:
    QueryPlan::Op op_;
    IndexKeyType type_;
    uint32_t length_;
    std::string text_;
    double number_ = 0;
};

// The records of one term, at most `limit` of them; false when the limit
// was passed or the walk failed (`*failed`).
bool Collect(TableIndex::Tag& tag, const QueryPlan::Term& term, size_t limit,
             std::vector<uint32_t>& out, bool* failed) {
    out.clear();
    KeyTest test(term, tag.keys->keyType(), tag.cdx->keyLength());
    // A term that cannot match gives an empty but complete result.
    if (test.Empty()) return true;
    CdxCursor cursor(*tag.cdx);
    const std::string low = test.LowerBound();
    Status s;
    if (low.empty()) {
        s = cursor.First();
    } else {
        bool found = false;
        // Seeking with record number 0 lands on the first entry carrying the lowest key.
        s = cursor.SeekEntry(low, 0, &found);
    }
    for (; s.ok() && cursor.valid(); s = cursor.Next()) {
        const Place place = test.Where(cursor.key());
        // Entries come in key order, so the first one past the range ends the walk.
        if (place == Place::After) break;
        if (place != Place::Accept) continue;
        // Passing the limit gives false with `out` partly filled, and the caller takes the term as
        // too broad.
        if (out.size() >= limit) return false;
        out.push_back(cursor.recno());
    }
    if (!s.ok()) {
        *failed = true;
        return false;
    }
    return true;
}

// As Collect, from a field's in-memory order.
bool CollectFromOrder(const FieldOrder& order, const QueryPlan::Term& term, size_t limit,
                      std::vector<uint32_t>& out) {
    out.clear();
    KeyTest test(term, IndexKeyType::Character, order.width());
    if (test.Empty()) return true;
    const std::string low = test.LowerBound();
    // The walk starts at the first key not below the bound. No cursor is used, so there is no
    // failure to report.
    for (size_t i = low.empty() ? 0 : order.LowerBound(low); i < order.size(); ++i) {
        const Place place = test.Where(order.key(i));
        if (place == Place::After) break;
        if (place != Place::Accept) continue;
        if (out.size() >= limit) return false;
        out.push_back(order.recno(i));
    }
    return true;
}

// Sorts record numbers and drops repeats. Many of them (a broad prefix)
// are put in order through a bitmap of the table, in linear time.
void InRecordOrder(std::vector<uint32_t>& recnos, uint32_t recordCount) {
    // Sets under 4096 or under 1/64 of the table are sorted; larger ones go through a bitmap sized
    // by the highest record number. Example: 5,000 numbers from 100,000 records use the bitmap,
    // since 5,000 ≥ 4,096 and ≥ 1,562.
    if (recnos.size() < 4096 || recnos.size() < recordCount / 64) {
        std::sort(recnos.begin(), recnos.end());
        recnos.erase(std::unique(recnos.begin(), recnos.end()), recnos.end());
        return;
    }
    uint32_t highest = 0;
    for (uint32_t r : recnos) highest = std::max(highest, r);
    std::vector<uint64_t> bits(highest / 64 + 1, 0);
    for (uint32_t r : recnos) bits[r / 64] |= uint64_t{1} << (r % 64);
    recnos.clear();
    // Words are visited in order and their bits lowest first, so the output ascends, and each
    // number appears once however often it was set.
    for (size_t w = 0; w < bits.size(); ++w)
        for (uint64_t word = bits[w]; word != 0; word &= word - 1)
            recnos.push_back(static_cast<uint32_t>(w * 64 + std::countr_zero(word)));
}

}  // namespace

std::unique_ptr<QueryPlan> QueryPlan::Make(Table& main, std::string_view filter) {
    TableIndex* index = IndexOf(main);
    // A damaged index yields no tag terms, though field-order terms can still be made.
    if (index && !index->damage().ok()) index = nullptr;
    auto lexed = detail::Tokenize(filter);
    if (!lexed.ok()) return nullptr;
    const Tokens& tokens = lexed.value();
    const std::string alias = Upper(main.alias());
    const std::vector<Span> conjuncts = Conjuncts(tokens);
    // Every conjunct is kept normalized so tag FOR conditions can be looked up among them.
    std::vector<std::vector<std::string>> written;
    for (Span c : conjuncts) written.push_back(Normalized(tokens, c, alias));
    // Keys that fold letter case are used only when the table's case map is the same object as the
    // one constants are parsed with.
    const bool sameLetterCase =
        &CaseMapForLanguageDriver(main.layout().languageDriver) == &CaseMap::Windows1250();

    auto plan = std::make_unique<QueryPlan>();
    for (Span c : conjuncts) {
        // One comparison at the top of the term, nothing looser beside it.
        size_t opAt = 0, comparisons = 0;
        int depth = 0;
        bool plain = true;
        for (size_t i = c.begin; i < c.end; ++i) {
            TokenKind k = tokens[i].kind;
            if (k == TokenKind::LeftParen) ++depth;
            if (k == TokenKind::RightParen) --depth;
            if (depth != 0) continue;
            if (k == TokenKind::Not || k == TokenKind::And || k == TokenKind::Or) plain = false;
            if (IsComparison(k)) {
                ++comparisons;
                opAt = i;
            }
        }
        // Skipped: terms with a top-level NOT, AND or OR, with zero or several comparisons, or
        // with an empty side.
        if (!plain || comparisons != 1 || opAt == c.begin || opAt + 1 == c.end) continue;
        Op op;
        switch (tokens[opAt].kind) {
            // `=` becomes Begins and `==` becomes Equals; != and $ are not served.
            case TokenKind::Equal: op = Op::Begins; break;
            case TokenKind::ExactEqual: op = Op::Equals; break;
            case TokenKind::Less: op = Op::Less; break;
            case TokenKind::LessEqual: op = Op::LessEqual; break;
            case TokenKind::Greater: op = Op::Greater; break;
            case TokenKind::GreaterEqual: op = Op::GreaterEqual; break;
            default: continue;
        }
        const Span left{c.begin, opAt}, right{opAt + 1, c.end};
        Span keySide = left;
        auto constant = ConstantOf(TextOf(filter, tokens, right));
        if (!constant) {
            // A constant on the left: mirror the order; `=` is not symmetric.
            constant = ConstantOf(TextOf(filter, tokens, left));
            if (!constant || op == Op::Begins) continue;
            keySide = right;
            op = Mirror(op);
        }
        const std::vector<std::string> keyWritten = Normalized(tokens, keySide, alias);
        const size_t termsBefore = plan->terms_.size();
        // The first fitting tag wins. Tags that are unique, descending, nullable or marked
        // unusable are passed over.
        for (size_t t = 0; index && t < index->tagCount(); ++t) {
            TableIndex::Tag& tag = index->tag(t);
            if (!tag.cdx || !tag.keys || !tag.unusable.ok()) continue;
            if (tag.cdx->unique() || tag.cdx->descending() || tag.cdx->nullable()) continue;
            auto keyTokens = detail::Tokenize(tag.cdx->keyExpression());
            if (!keyTokens.ok()) continue;
            // The key expression must normalize to the key side's tokens. With main alias CUST,
            // UPPER(name) matches upper(CUST->NAME) but not UPPER(TRIM(NAME)).
            if (Normalized(keyTokens.value(), {0, keyTokens.value().size() - 1}, alias) != keyWritten)
                continue;
            // Every record the term accepts must be in the tag.
            if (tag.cdx->forExpression().find_first_not_of(' ') != std::string::npos) {
                auto forTokens = detail::Tokenize(tag.cdx->forExpression());
                if (!forTokens.ok()) continue;
                auto forWritten =
                    Normalized(forTokens.value(), {0, forTokens.value().size() - 1}, alias);
                // A FOR condition limits the tag to some records, so the tag serves only when that
                // condition is itself one of the filter's top-level terms after normalization.
                if (std::find(written.begin(), written.end(), forWritten) == written.end()) continue;
            }
            const IndexKeyType type = tag.keys->keyType();
            if (type == IndexKeyType::Character) {
                if (!constant->IsCharacter()) continue;
                if (UsesLetterCase(keyWritten) && !sameLetterCase) continue;
                // Keys cut shorter than the expression's values would lose the order.
                auto shape = ShapeOfKey(main.layout(), RecordFieldBinder(main.layout(), main.alias()),
                                        tag.cdx->keyExpression());
                if (!shape.ok() || shape->length > tag.cdx->keyLength()) continue;
            } else if (type == IndexKeyType::Numeric || type == IndexKeyType::Date) {
                // Only a bare field: its key is exactly the value compared.
                if (keyWritten.size() != 1) continue;
                const int number = main.FieldNumber(tokens[keySide.begin].text);
                if (number == 0) continue;
                const FieldType ft = main.FieldAt(number).type;
                const bool numeric = ft == FieldType::Numeric || ft == FieldType::Float;
                // A numeric tag needs a Numeric or Float field and a numeric constant. A date tag
                // needs a date field and a date constant.
                if (type == IndexKeyType::Numeric && !(numeric && constant->IsNumeric())) continue;
                if (type == IndexKeyType::Date && !(ft == FieldType::Date && constant->IsDate())) continue;
            } else {
                continue;
            }
            plan->terms_.push_back({tag.cdx->name(), op, *constant});
            break;
        }
        // This applies only when no tag term was added for this conjunct. The key side's last
        // token is the field name, so an alias before it is allowed; fields with a null bit are
        // left out.
        if (plan->terms_.size() == termsBefore && keyWritten.size() == 1 &&
            constant->IsCharacter() && tokens[keySide.end - 1].kind == TokenKind::Identifier) {
            // No tag: a bare character field can use its in-memory order.
            const int number = main.FieldNumber(tokens[keySide.end - 1].text);
            if (number != 0 && main.FieldAt(number).type == FieldType::Character &&
                main.FieldAt(number).nullBit < 0)
                plan->terms_.push_back({"", op, *constant, number});
        }
    }
    // A plan with no term is null, and the query never tries candidates.
    if (plan->terms_.empty()) return nullptr;
    return plan;
}

bool QueryPlan::Candidates(Table& main, std::vector<uint32_t>& out, size_t scanAbove) {
    TableIndex* index = IndexOf(main);
    if (index && !index->damage().ok()) index = nullptr;
    // A term whose tag or order cannot serve now is left out; the others
    // still narrow the candidates, as the whole filter is tested on each.
    std::vector<TableIndex::Tag*> tags;
    std::vector<const FieldOrder*> orders;
    bool usable = false;
    for (const Term& term : terms_) {
        TableIndex::Tag* tag = nullptr;
        const FieldOrder* order = nullptr;
        if (term.tag.empty()) {
            // FieldOrder::Of may give nothing, and a named tag may no longer be in the index or
            // lack its parts. Either way the term is passed over below.
            order = FieldOrder::Of(main.file(), term.field);
        } else if (index) {
            tag = index->FindTag(term.tag);
            if (tag && (!tag->keys || !tag->cdx)) tag = nullptr;
        }
        tags.push_back(tag);
        orders.push_back(order);
        usable = usable || tag || order;
    }
    if (!usable) return false;
    // Every term is read up to a limit that grows, so the narrowest term is
    // found without reading a broad one whole (a customer with thousands of
    // entries beside an article with three). Within a limit each term stops
    // once it has more than the best so far.
    std::vector<uint32_t> found;
    // Example with 1,000,000 records and scanAbove 15,625: at 64 a term with thousands of entries
    // stops early while one with three fits, so best becomes 3. If every term is near 5,000, the
    // rounds at 64 and 1,024 fail. The round at 16,384 is then the last, accepts up to 15,625 and
    // keeps the smallest term.
    for (size_t limit = 64;; limit *= 16) {
        const bool last = limit >= main.RecordCount() || limit >= scanAbove;
        size_t best = last ? scanAbove : limit;
        bool any = false;
        // Once a term has 0 matches none can be narrower, so the remaining terms are skipped.
        for (size_t t = 0; t < terms_.size() && !(any && best == 0); ++t) {
            if (!tags[t] && !orders[t]) continue;
            bool failed = false;
            const bool within = tags[t] ? Collect(*tags[t], terms_[t], best, found, &failed)
                                        : CollectFromOrder(*orders[t], terms_[t], best, found);
            if (!within) {
                // A failed index walk abandons candidates altogether, and the query reads records
                // instead.
                if (failed) return false;
                continue;
            }
            best = found.size();
            // The narrower result replaces `out`. `found` then holds the old one, which the next
            // Collect clears.
            out.swap(found);
            lastTag_ =
                tags[t] ? terms_[t].tag : main.FieldAt(terms_[t].field).name + " (in memory)";
            any = true;
        }
        if (any) break;
        // In the last round no term fit under scanAbove, so the records are scanned instead.
        if (last) return false;
    }
    // Terms give records in key order, but the walk needs them ascending and without repeats.
    InRecordOrder(out, main.RecordCount());
    return true;
}

}  // namespace vux::xbase
