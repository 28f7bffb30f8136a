/*
 * Reads a filter in SQL's WHERE style into a tree and tells for one row at a time whether it
 * holds, without the database engine. Parse runs a recursive descent parser over the tokens, in
 * which field names become indexes through the caller's callback and each ? takes the next given
 * value. Predicate then converts the constants and reads a fixed LIKE pattern, so that this is
 * done once and not for each row. Matches walks the finished tree with three-valued logic, asking
 * the caller for field values by those same indexes, and Equalities reads from it the field values
 * a matching row must have.
 */
#include "common/dao/criterion.h"

#include <vector>

#include "common/dao/sql_text.h"
#include "common/dao/values.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_variant.h"

namespace dao {

struct Operand {
  enum Kind { Field, Value } kind = Value;
  // The number the caller's fieldIndex gave; Evaluate hands it back to the caller's field
  // callback, so both must number the fields alike.
  int index = -1;                     // Field: the field
  QVariant value;                     // Value: as the comparison reads it
  DataType type = DataType::Variant;  // Field: its type
};

struct Criterion::Node {
  enum Kind { And, Or, Not, Compare, IsNull, Like, In, Between } kind = Compare;
  std::vector<std::shared_ptr<const Node>> children;  // And, Or: the terms; Not: one
  QString op;                                          // Compare
  // Set by IS NOT NULL and by NOT before LIKE, IN or BETWEEN. A NOT in front of a whole comparison
  // makes a Not node instead.
  bool negated = false;
  Operand subject;
  std::vector<Operand> values;  // Compare, Like: one; In: the list; Between: two
  std::shared_ptr<const vb::LikePattern> pattern;  // Like with a value: read once
};

namespace {

using NodePtr = std::shared_ptr<const Criterion::Node>;

std::shared_ptr<Criterion::Node> MakeNode(Criterion::Node::Kind kind) {
  auto n = std::make_shared<Criterion::Node>();
  n->kind = kind;
  return n;
}
// The outcome of a comparison as SQL has it: Unknown comes from a null operand and is neither True
// nor False.
enum Tri { False, True, Unknown };

[[noreturn]] void SyntaxError(const QString& text) {
  vb::Raise(vb::err::DbExpressionSyntax, vb::ErrorDescription(vb::err::DbExpressionSyntax) +
                                             QStringLiteral(" (%1)").arg(text));
}

// A value compared with a yes/no or date field is read as one.
QVariant AsFieldValue(const QVariant& value, DataType type) {
  if (type != DataType::Boolean && type != DataType::Date) return value;
  try {
    // Failing to convert is no error here: the value stays as it was given and the comparison goes
    // on with it.
    return ConvertForField(value, {type, 0}, QString());
  } catch (const vb::RuntimeError&) {
    return value;
  }
}

// The type that a comparison's values take: that of a yes/no or date field
// among its operands.
DataType ComparedType(const Criterion::Node& n) {
  // The subject goes first, whatever its type: in F1 = F2 the type is that of F1. Only a constant
  // subject, as in ? = F1, takes the type of the first field among the values.
  if (n.subject.kind == Operand::Field) return n.subject.type;
  for (const Operand& v : n.values)
    if (v.kind == Operand::Field) return v.type;
  return DataType::Variant;
}

class Parser {
 public:
  // Keeps references to the text, the callbacks and the parameters, so it must not outlive the
  // arguments of Parse.
  Parser(const QString& text, const std::function<int(const QString&)>& fieldIndex,
         const std::function<DataType(int)>& fieldType, const QVariantList& params)
      : text_(text), toks_(TokenizeSql(text)), fieldIndex_(fieldIndex), fieldType_(fieldType), given_(params) {}

  NodePtr Run() {
    if (toks_.empty()) SyntaxError(text_);
    NodePtr n = Or();
    // Tokens left after a complete criterion, as the second comparison in A = 1 B = 2, are an
    // error rather than ignored.
    if (pos_ < toks_.size()) SyntaxError(text_);
    return n;
  }
  qsizetype parameters() const { return params_; }

 private:
  // Null past the last token, which makes Word and Punct false there, so callers can test for a
  // token without checking for the end. The tokens do not change after construction, so a pointer
  // stays good when pos_ moves on.
  const SqlToken* Peek(size_t ahead = 0) const {
    return pos_ + ahead < toks_.size() ? &toks_[pos_ + ahead] : nullptr;
  }
  bool Word(const char* w, size_t ahead = 0) const {
    const SqlToken* t = Peek(ahead);
    return t && t->kind == SqlToken::Word && t->text == QLatin1String(w);
  }
  bool Punct(const char* p) const {
    const SqlToken* t = Peek();
    return t && t->kind == SqlToken::Punct && t->text == QLatin1String(p);
  }
  // Steps over the token just tested; the test is evaluated as the argument, before pos_ moves.
  void Expect(bool ok) {
    if (!ok) SyntaxError(text_);
    ++pos_;
  }

  // One level of And or Or: operands of the next level joined by `word`,
  // as one node of them all.
  NodePtr Joined(const char* word, Criterion::Node::Kind kind, NodePtr (Parser::*operand)()) {
    // A single operand is returned as it is, without a node around it, while A AND B AND C gives
    // one And node with three children. Or calls And, and And calls Not, so A OR B AND C groups as
    // A OR (B AND C).
    NodePtr n = (this->*operand)();
    if (!Word(word)) return n;
    auto joined = MakeNode(kind);
    joined->children.push_back(n);
    while (Word(word)) {
      ++pos_;
      joined->children.push_back((this->*operand)());
    }
    return joined;
  }
  NodePtr Or() { return Joined("OR", Criterion::Node::Or, &Parser::And); }
  NodePtr And() { return Joined("AND", Criterion::Node::And, &Parser::Not); }
  NodePtr Not() {
    const bool negation = Word("NOT");
    // A parenthesis here opens a whole criterion and not a value, so (A) = 1 is a syntax error.
    if (!negation && !Punct("(")) return Predicate();
    // Bounds the recursion of the parser, and with it the depth of the tree that Evaluate walks.
    // NOT and a parenthesis count one each: NOT (A = 1) takes two levels.
    if (++depth_ > Criterion::kMaxNesting)
      vb::Raise(vb::err::DbExpressionSyntax,
                vb::ErrorDescription(vb::err::DbExpressionSyntax) +
                    QStringLiteral(" El criterio anida más de %1 paréntesis o Not.").arg(Criterion::kMaxNesting));
    ++pos_;
    NodePtr n;
    if (negation) {
      auto not_ = MakeNode(Criterion::Node::Not);
      // Takes only the next comparison, group or NOT, so NOT A = 1 AND B = 2 negates the first
      // comparison alone.
      not_->children.push_back(Not());
      n = not_;
    } else {
      n = Or();
      Expect(Punct(")"));
    }
    --depth_;
    return n;
  }

  // A comparison, its values read as the compared field reads them.
  NodePtr Predicate() {
    std::shared_ptr<Criterion::Node> n = Comparison();
    const DataType compared = ComparedType(*n);
    auto convert = [&](Operand& o) {
      if (o.kind == Operand::Value) o.value = AsFieldValue(o.value, compared);
    };
    convert(n->subject);
    for (Operand& o : n->values) convert(o);
    const Operand* p = n->kind == Criterion::Node::Like ? &n->values.front() : nullptr;
    // A pattern taken from a field differs by row, and a null or empty one gives Unknown; for
    // these the pattern stays unset and Evaluate deals with them.
    if (p && p->kind == Operand::Value && !vb::IsNull(p->value) && !vb::IsEmpty(p->value)) {
      try {
        n->pattern = std::make_shared<const vb::LikePattern>(ValueText(p->value), true);
      } catch (const vb::RuntimeError&) {
        // a pattern that is none raises when a row is compared with it
      }
    }
    return n;
  }

  std::shared_ptr<Criterion::Node> Comparison() {
    auto n = MakeNode(Criterion::Node::Compare);
    n->subject = Value();
    const SqlToken* t = Peek();
    if (!t) SyntaxError(text_);
    static const char* kOps[] = {"=", "<>", "<", "<=", ">", ">=", "!="};
    if (t->kind == SqlToken::Punct) {
      for (const char* op : kOps) {
        if (t->text == QLatin1String(op)) {
          ++pos_;
          // Both spellings of "not equal" are stored as one, so Evaluate has six operators to tell
          // apart.
          n->op = t->text == u"!=" ? QStringLiteral("<>") : t->text;
          n->values.push_back(Value());
          return n;
        }
      }
      SyntaxError(text_);
    }
    if (Word("IS")) {
      ++pos_;
      n->kind = Criterion::Node::IsNull;
      if (Word("NOT")) {
        n->negated = true;
        ++pos_;
      }
      Expect(Word("NULL"));
      return n;
    }
    if (Word("NOT")) {
      n->negated = true;
      ++pos_;
    }
    if (Word("LIKE")) {
      ++pos_;
      n->kind = Criterion::Node::Like;
      n->values.push_back(Value());
    } else if (Word("IN")) {
      ++pos_;
      n->kind = Criterion::Node::In;
      Expect(Punct("("));
      n->values.push_back(Value());
      while (Punct(",")) {
        ++pos_;
        n->values.push_back(Value());
      }
      Expect(Punct(")"));
    } else if (Word("BETWEEN")) {
      ++pos_;
      n->kind = Criterion::Node::Between;
      n->values.push_back(Value());
      // This AND is consumed here, before the And level can see it: A BETWEEN 1 AND 5 AND B = 2
      // joins two terms, not three.
      Expect(Word("AND"));
      n->values.push_back(Value());
    } else {
      SyntaxError(text_);
    }
    return n;
  }

  Operand Value() {
    const SqlToken* t = Peek();
    if (!t) SyntaxError(text_);
    Operand o;
    if (t->kind == SqlToken::Parameter) {
      if (t->text != u"?") SyntaxError(text_);
      ++pos_;
      // A missing parameter leaves the value empty for now. Counting goes on, so that Parse can
      // raise the error with the full number the text expects.
      if (params_ < given_.size()) o.value = given_[params_];
      ++params_;
      return o;
    }
    bool negative = false;
    // A minus is read only directly before a number; before a field or a parameter it ends in a
    // syntax error.
    if (t->kind == SqlToken::Punct && t->text == u"-" && Peek(1) && Peek(1)->kind == SqlToken::Number) {
      negative = true;
      t = Peek(1);
      ++pos_;
    }
    if (t->kind == SqlToken::Number) {
      ++pos_;
      bool ok = false;
      // Whole numbers stay 64-bit integers; what does not read as one, such as 2.5 or digits
      // beyond that range, is read as a double. The sign is applied afterwards, to the digits'
      // value.
      const qint64 whole = t->text.toLongLong(&ok);
      if (ok) {
        o.value = negative ? -whole : whole;
      } else {
        const double d = t->text.toDouble(&ok);
        if (!ok) SyntaxError(text_);
        o.value = negative ? -d : d;
      }
      return o;
    }
    // Word does not match quoted names, so a field called True can still be reached by quoting it.
    if (Word("TRUE") || Word("FALSE") || Word("NULL")) {
      o.value = Word("NULL") ? vb::Null() : QVariant(Word("TRUE"));
      ++pos_;
      return o;
    }
    if (t->kind != SqlToken::Word && t->kind != SqlToken::QuotedName) SyntaxError(text_);
    // A field, perhaps qualified by its table.
    QString last = t->kind == SqlToken::QuotedName ? t->text : text_.mid(t->start, t->length);
    QString full = last;
    ++pos_;
    while (Punct(".") && Peek(1) &&
           (Peek(1)->kind == SqlToken::Word || Peek(1)->kind == SqlToken::QuotedName)) {
      const SqlToken* part = Peek(1);
      last = part->kind == SqlToken::QuotedName ? part->text : text_.mid(part->start, part->length);
      full += u'.' + last;
      pos_ += 2;
    }
    // The qualified name is tried first, then its last part alone: T.Name asks for "T.Name" and,
    // if that gives a negative index, for "Name". The error names the full form.
    int index = full != last ? fieldIndex_(full) : -1;
    if (index < 0) index = fieldIndex_(last);
    if (index < 0)
      vb::Raise(vb::err::DbUnknownField, vb::ErrorDescription(vb::err::DbUnknownField) +
                                             QStringLiteral(" (%1)").arg(full));
    o.kind = Operand::Field;
    o.index = index;
    o.type = fieldType_(index);
    return o;
  }

  const QString& text_;
  std::vector<SqlToken> toks_;
  size_t pos_ = 0;
  int depth_ = 0;  // parentheses and Nots around the current place
  qsizetype params_ = 0;
  const std::function<int(const QString&)>& fieldIndex_;
  const std::function<DataType(int)>& fieldType_;
  const QVariantList& given_;
};

QVariant OperandValue(const Operand& o, const std::function<QVariant(int)>& field) {
  return o.kind == Operand::Field ? field(o.index) : o.value;
}

Tri Flip(Tri t) { return t == Unknown ? Unknown : (t == True ? False : True); }

Tri Evaluate(const Criterion::Node& n, const std::function<QVariant(int)>& field) {
  using N = Criterion::Node;
  switch (n.kind) {
    case N::And:
    case N::Or: {
      // And: False wins, else Unknown; Or: True wins, else Unknown.
      const Tri decides = n.kind == N::And ? False : True;
      Tri result = n.kind == N::And ? True : False;
      for (const NodePtr& child : n.children) {
        const Tri t = Evaluate(*child, field);
        // The remaining terms are not evaluated once one decides, so their fields are not read
        // either.
        if (t == decides) return decides;
        if (t == Unknown) result = Unknown;
      }
      return result;
    }
    case N::Not: return Flip(Evaluate(*n.children.front(), field));
    default: break;
  }
  const QVariant subject = OperandValue(n.subject, field);
  auto value = [&](size_t i) { return OperandValue(n.values[i], field); };
  auto compare = [&](const QVariant& b, bool* isNull) { return CompareValues(subject, b, isNull); };
  Tri result = Unknown;
  bool isNull = false;
  switch (n.kind) {
    case N::Compare: {
      const int c = compare(value(0), &isNull);
      if (isNull) return Unknown;
      const QString& op = n.op;
      // The last branch stands for >=, so an operator added to the parser needs a branch of its
      // own here.
      const bool holds = op == u"=" ? c == 0 : op == u"<>" ? c != 0 : op == u"<" ? c < 0 : op == u"<=" ? c <= 0
                                                                  : op == u">" ? c > 0 : c >= 0;
      return holds ? True : False;
    }
    case N::IsNull: {
      // An empty value counts as null, and the answer is True or False, not Unknown.
      const bool null = vb::IsNull(subject) || vb::IsEmpty(subject);
      return null != n.negated ? True : False;
    }
    case N::Like: {
      const QVariant pattern = value(0);
      if (vb::IsNull(subject) || vb::IsNull(pattern) || vb::IsEmpty(subject) || vb::IsEmpty(pattern)) return Unknown;
      result = (n.pattern ? n.pattern->Matches(ValueText(subject)) : vb::Like(ValueText(subject), ValueText(pattern), true))
                   ? True
                   : False;
      break;
    }
    case N::In: {
      result = False;
      for (size_t i = 0; i < n.values.size() && result != True; ++i) {
        const int c = compare(value(i), &isNull);
        // A null in the list leaves the result open unless an equal value is found: 2 IN (1, NULL)
        // is Unknown, and so is 2 NOT IN (1, NULL), as Flip keeps Unknown.
        if (isNull) result = Unknown;
        else if (c == 0) result = True;
      }
      break;
    }
    case N::Between: {
      bool nullLo = false, nullHi = false;
      const int lo = compare(value(0), &nullLo);
      const int hi = compare(value(1), &nullHi);
      if (nullLo || nullHi) return Unknown;
      // Both ends belong to the range, and they are not swapped when given in reverse: 5 BETWEEN 9
      // AND 1 is False.
      result = lo >= 0 && hi <= 0 ? True : False;
      break;
    }
    default: break;
  }
  return n.negated ? Flip(result) : result;
}

// Goes down through And nodes only, since a term under Or or Not need not hold for a matching row:
// A = 1 AND (B = 2 OR C = 3) gives just A = 1. The constant may stand on either side; a comparison
// of two fields gives nothing.
void CollectEqualities(const Criterion::Node& n, std::vector<Criterion::Equality>& out) {
  if (n.kind == Criterion::Node::And) {
    for (const NodePtr& child : n.children) CollectEqualities(*child, out);
  } else if (n.kind == Criterion::Node::Compare && n.op == u"=" && !n.negated) {
    const Operand& a = n.subject;
    const Operand& b = n.values.front();
    if (a.kind == Operand::Field && b.kind == Operand::Value) out.push_back({a.index, b.value});
    else if (b.kind == Operand::Field && a.kind == Operand::Value) out.push_back({b.index, a.value});
  }
}

}  // namespace

Criterion Criterion::Parse(const QString& text, const std::function<int(const QString&)>& fieldIndex,
                           const std::function<DataType(int)>& fieldType, const QVariantList& params) {
  Parser parser(text, fieldIndex, fieldType, params);
  Criterion c;
  c.root_ = parser.Run();
  // Checked after the whole text is parsed, so a syntax error or an unknown field is raised before
  // a wrong number of parameters.
  if (parser.parameters() > params.size())
    vb::Raise(vb::err::DbTooFewParameters, vb::ErrorDescription(vb::err::DbTooFewParameters) +
                                               QStringLiteral(" Se esperaba %1.").arg(parser.parameters()));
  if (parser.parameters() < params.size()) vb::Raise(vb::err::DbInvalidArgument);
  return c;
}

// Unknown does not match: where A is null, neither A = 1 nor NOT A = 1 accepts the row.
bool Criterion::Matches(const std::function<QVariant(int)>& field) const { return Evaluate(*root_, field) == True; }

// Conditions each matching row meets, but not always enough for a match, so rows found by them
// still have to pass Matches. Empty when the top of the criterion is an Or or a Not.
std::vector<Criterion::Equality> Criterion::Equalities() const {
  std::vector<Equality> out;
  CollectEqualities(*root_, out);
  return out;
}

}  // namespace dao
