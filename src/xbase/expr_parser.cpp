/*
 * Turns a token list into a bound, type-checked node tree by recursive descent, with one method
 * per precedence level from ParseOr down to ParsePrimary; each binary level loops so that
 * operators group left to right. Every operator or call node passes through Finish, which adds the
 * token position to a failure, sets and caps the node's depth, and folds a node whose children are
 * all constants into a ConstantNode by evaluating it once. Two counters guard the stack: depth_
 * follows recursion while parsing, and each node's depth follows the tree's height for evaluation.
 * Both are capped at kMaxDepth.
 */
#include "xbase/expr_parser.h"

#include <algorithm>
#include <vector>

#include "xbase/expr_functions.h"
#include "xbase/expr_lexer.h"
#include "xbase/expr_operators.h"

namespace vux::xbase::detail {

namespace {

// Node builders return messages without a position, so every failure is rewrapped here with the
// offset of the token that caused it.
Status ErrorAt(size_t position, const std::string& what) {
    return Status::InvalidArgument(what + " at position " + std::to_string(position));
}

class Parser {
  public:
    Parser(std::vector<Token> tokens, const FieldBinder& binder, const CaseMap& caseMap)
        : tokens_(std::move(tokens)), binder_(binder), caseMap_(caseMap) {}

    Result<NodePtr> ParseAll() {
        auto node = ParseOr();
        if (!node.ok()) return node;
        if (Peek().kind != TokenKind::End) {
            return ErrorAt(Peek().position, "unexpected " + Describe(Peek()));
        }
        return node;
    }

  private:
    // Counts nesting while a rule is active.
    class Nesting {
      public:
        // Raised on entry and lowered by the destructor, so every return path restores depth_,
        // early error returns included.
        explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
        ~Nesting() { --depth_; }

      private:
        int& depth_;
    };

    const Token& Peek() const { return tokens_[index_]; }
    // Stays on the last token once it is reached, so reading past the end keeps returning that
    // token instead of running off the vector; tokens_ must not be empty.
    const Token& Next() { return tokens_[index_ < tokens_.size() - 1 ? index_++ : index_]; }
    bool Accept(TokenKind kind) {
        if (Peek().kind != kind) return false;
        Next();
        return true;
    }
    Status TooDeep() const { return ErrorAt(Peek().position, "expression nested too deeply"); }

    // Finishes a node made from `children`: the position of a failure, the
    // depth limit, and folding when every child is constant.
    Result<NodePtr> Finish(Result<NodePtr> made, size_t position, int childDepth,
                           bool childrenConstant) {
        // Only the message is kept, so any failure from a builder comes back as InvalidArgument
        // with the position added.
        if (!made.ok()) return ErrorAt(position, made.status().message());
        NodePtr node = std::move(made).value();
        // A child of depth 200 would give 201 here and fail, so a tree never gets taller than
        // kMaxDepth.
        if (childDepth + 1 > kMaxDepth) return ErrorAt(position, "expression nested too deeply");
        node->set_depth(childDepth + 1);
        // Folds only when the children are constants, the node does not read the record or the
        // clock, and the builder did not already return a constant. For example 2*3 becomes a
        // constant 6.
        if (childrenConstant && node->IsPure() && !node->IsConstant()) {
            // No field can be read here, so the empty record context is enough.
            EvalState state{NoRecord(), Status::Ok()};
            Slot slot;
            // A part that fails now (1/0) stays unfolded: it may never be evaluated.
            if (node->Eval(state, slot)) {
                Value value;
                // The slot's text may point into the node's own buffer, which is destroyed with
                // the node, so it is copied into a Value first.
                StoreSlot(node->type(), slot, value);
                // The node's length is kept rather than the value's own, so folding does not
                // change the key length the expression reports.
                return NodePtr(std::make_unique<ConstantNode>(std::move(value), node->length(),
                                                              node->lengthKnown()));
            }
        }
        return node;
    }

    Result<NodePtr> Binary(BinaryOp op, NodePtr left, NodePtr right, size_t position) {
        // The new node is one level taller than its taller child; Finish adds that level.
        int depth = std::max(left->depth(), right->depth());
        bool constant = left->IsConstant() && right->IsConstant();
        return Finish(MakeBinary(op, std::move(left), std::move(right)), position, depth, constant);
    }

    // Parentheses and call arguments re-enter here, so this level counts nesting on every call. a
    // .OR. b .OR. c builds Or(Or(a, b), c).
    Result<NodePtr> ParseOr() {
        Nesting nesting(depth_);
        if (depth_ > kMaxDepth) return TooDeep();
        auto left = ParseAnd();
        // A failed left side ends the loop and is returned as it is.
        while (left.ok() && Peek().kind == TokenKind::Or) {
            // The operator token's position is the one used for errors in this node.
            size_t position = Next().position;
            auto right = ParseAnd();
            if (!right.ok()) return right;
            left =
                Binary(BinaryOp::Or, std::move(left).value(), std::move(right).value(), position);
        }
        return left;
    }

    // Needs no nesting guard: it only loops and is reached again only through ParseOr, which
    // counts.
    Result<NodePtr> ParseAnd() {
        auto left = ParseNot();
        while (left.ok() && Peek().kind == TokenKind::And) {
            size_t position = Next().position;
            auto right = ParseNot();
            if (!right.ok()) return right;
            left =
                Binary(BinaryOp::And, std::move(left).value(), std::move(right).value(), position);
        }
        return left;
    }

    // Chained .NOT. recurses here without passing through ParseOr, so each .NOT. is counted on its
    // own.
    Result<NodePtr> ParseNot() {
        if (Peek().kind != TokenKind::Not) return ParseRelation();
        Nesting nesting(depth_);
        if (depth_ > kMaxDepth) return TooDeep();
        size_t position = Next().position;
        auto operand = ParseNot();
        if (!operand.ok()) return operand;
        return Unary(UnaryOp::Not, std::move(operand).value(), position);
    }

    Result<NodePtr> Unary(UnaryOp op, NodePtr operand, size_t position) {
        int depth = operand->depth();
        bool constant = operand->IsConstant();
        return Finish(MakeUnary(op, std::move(operand)), position, depth, constant);
    }

    // Writes op only when it returns true; a false result leaves op as it was.
    static bool RelationOp(TokenKind kind, BinaryOp& op) {
        switch (kind) {
            case TokenKind::Equal:
                op = BinaryOp::Equal;
                return true;
            case TokenKind::ExactEqual:
                op = BinaryOp::ExactEqual;
                return true;
            case TokenKind::NotEqual:
                op = BinaryOp::NotEqual;
                return true;
            case TokenKind::Less:
                op = BinaryOp::Less;
                return true;
            case TokenKind::LessEqual:
                op = BinaryOp::LessEqual;
                return true;
            case TokenKind::Greater:
                op = BinaryOp::Greater;
                return true;
            case TokenKind::GreaterEqual:
                op = BinaryOp::GreaterEqual;
                return true;
            case TokenKind::Contains:
                op = BinaryOp::Contains;
                return true;
            default:
                return false;
        }
    }

    // Relations chain like the other levels: a = b = c becomes Equal(Equal(a, b), c), which
    // MakeBinary then type-checks as a logical against c.
    Result<NodePtr> ParseRelation() {
        auto left = ParseAdditive();
        BinaryOp op;
        while (left.ok() && RelationOp(Peek().kind, op)) {
            size_t position = Next().position;
            auto right = ParseAdditive();
            if (!right.ok()) return right;
            left = Binary(op, std::move(left).value(), std::move(right).value(), position);
        }
        return left;
    }

    Result<NodePtr> ParseAdditive() {
        auto left = ParseMultiplicative();
        while (left.ok() && (Peek().kind == TokenKind::Plus || Peek().kind == TokenKind::Minus)) {
            // The operator is read before Next moves past it.
            BinaryOp op = Peek().kind == TokenKind::Plus ? BinaryOp::Add : BinaryOp::Subtract;
            size_t position = Next().position;
            auto right = ParseMultiplicative();
            if (!right.ok()) return right;
            left = Binary(op, std::move(left).value(), std::move(right).value(), position);
        }
        return left;
    }

    Result<NodePtr> ParseMultiplicative() {
        auto left = ParseUnary();
        while (left.ok() && (Peek().kind == TokenKind::Star || Peek().kind == TokenKind::Slash)) {
            BinaryOp op = Peek().kind == TokenKind::Star ? BinaryOp::Multiply : BinaryOp::Divide;
            size_t position = Next().position;
            auto right = ParseUnary();
            if (!right.ok()) return right;
            left = Binary(op, std::move(left).value(), std::move(right).value(), position);
        }
        return left;
    }

    // Signs recurse and each level is folded: --5 gives Negate(5), folded to -5, then Negate(-5),
    // folded to 5.
    Result<NodePtr> ParseUnary() {
        if (Peek().kind != TokenKind::Plus && Peek().kind != TokenKind::Minus) {
            return ParsePrimary();
        }
        Nesting nesting(depth_);
        if (depth_ > kMaxDepth) return TooDeep();
        UnaryOp op = Peek().kind == TokenKind::Plus ? UnaryOp::Plus : UnaryOp::Negate;
        size_t position = Next().position;
        auto operand = ParseUnary();
        if (!operand.ok()) return operand;
        return Unary(op, std::move(operand).value(), position);
    }

    Result<NodePtr> ParsePrimary() {
        // The token is consumed before the switch, so errors report its own position. The
        // reference stays valid because tokens_ is never changed while parsing.
        const Token& token = Next();
        switch (token.kind) {
            case TokenKind::Number:
                // Literals skip Finish and keep the default depth of 1.
                return NodePtr(std::make_unique<ConstantNode>(Value::Numeric(token.number)));
            case TokenKind::String:
                // A text literal longer than kMaxTextLength (65535) fails here, at parse time.
                if (token.text.size() > kMaxTextLength) {
                    return ErrorAt(token.position, "text literal too long");
                }
                return NodePtr(std::make_unique<ConstantNode>(Value::Character(token.text)));
            case TokenKind::True:
            case TokenKind::False:
                return NodePtr(
                    std::make_unique<ConstantNode>(Value::Logical(token.kind == TokenKind::True)));
            case TokenKind::LeftParen: {
                // Parentheses build no node of their own; the inner tree is returned as it is, and
                // its nesting is counted by ParseOr.
                auto inner = ParseOr();
                if (!inner.ok()) return inner;
                if (!Accept(TokenKind::RightParen)) {
                    return ErrorAt(Peek().position, "expected ')' instead of " + Describe(Peek()));
                }
                return inner;
            }
            case TokenKind::Identifier:
                return ParseName(token);
            default:
                return ErrorAt(token.position, "unexpected " + Describe(token));
        }
    }

    Result<NodePtr> ParseName(const Token& name) {
        // An identifier followed by '(' is a call. Otherwise an arrow or dot makes it an alias,
        // and a bare name is an unqualified field.
        if (Accept(TokenKind::LeftParen)) return ParseCall(name);
        if (Peek().kind == TokenKind::Arrow || Peek().kind == TokenKind::Dot) {
            const char* joint = Peek().kind == TokenKind::Arrow ? "->" : ".";
            Next();
            // The token after the joint is consumed whatever it is, so "a->1" fails at the
            // position of the 1.
            const Token& field = Next();
            if (field.kind != TokenKind::Identifier) {
                return ErrorAt(field.position, "expected a field name after " + name.text + joint);
            }
            // The binder gets alias and name apart, while messages show them as written, e.g.
            // "cust->NAME".
            return BindField(name.text, field, name.text + joint + field.text);
        }
        return BindField("", name, name.text);
    }

    Result<NodePtr> BindField(std::string_view alias, const Token& field,
                              const std::string& shown) {
        auto binding = binder_.Bind(alias, field.text);
        // A binder that returns nothing makes the name an unknown field, reported at the field's
        // position.
        if (!binding) return ErrorAt(field.position, "unknown field " + shown);
        auto node = MakeField(*binding, shown);
        // MakeField rejects field types that have no value, and the error points at the field
        // name.
        if (!node.ok()) return ErrorAt(field.position, node.status().message());
        return node;
    }

    // Arguments are nested through ParseOr, which counts them.
    Result<NodePtr> ParseCall(const Token& name) {
        std::vector<NodePtr> args;
        // Zero for a call without arguments, so Finish gives the call node a depth of 1.
        int depth = 0;
        // Starts true, so a call without arguments is offered for folding; Finish's IsPure check
        // keeps calls that read the record or the clock unfolded.
        bool constant = true;
        if (!Accept(TokenKind::RightParen)) {
            while (true) {
                auto arg = ParseOr();
                if (!arg.ok()) return arg;
                depth = std::max(depth, arg.value()->depth());
                constant = constant && arg.value()->IsConstant();
                args.push_back(std::move(arg).value());
                // After each argument, ')' ends the list and ',' continues it. In "F(a,)" the next
                // ParseOr fails on the ')'.
                if (Accept(TokenKind::RightParen)) break;
                if (!Accept(TokenKind::Comma)) {
                    return ErrorAt(Peek().position,
                                   "expected ',' or ')' instead of " + Describe(Peek()));
                }
            }
        }
        // Errors from MakeCall, such as an unknown name or wrong argument types, get the position
        // of the function name.
        return Finish(MakeCall(name.text, std::move(args), caseMap_), name.position, depth,
                      constant);
    }

    std::vector<Token> tokens_;
    size_t index_ = 0;
    // Recursion depth of the parse rules, kept by Nesting; not the same as the nodes' tree depth.
    int depth_ = 0;
    // binder_ and caseMap_ are held by reference, so both must outlive the parser; Parse uses the
    // parser only within its own call.
    const FieldBinder& binder_;
    const CaseMap& caseMap_;
};

}  // namespace

// Lexer errors are returned unchanged, because they already carry their own positions.
Result<NodePtr> Parse(std::string_view text, const FieldBinder& binder, const CaseMap& caseMap) {
    auto tokens = Tokenize(text);
    if (!tokens.ok()) return tokens.status();
    // A list of one token is treated as an empty expression and reported at position 1.
    if (tokens.value().size() == 1) return ErrorAt(1, "empty expression");
    Parser parser(std::move(tokens).value(), binder, caseMap);
    return parser.ParseAll();
}

}  // namespace vux::xbase::detail
