#include "common/dao/criterion.h"

#include <vector>

#include "common/dao/sql_text.h"
#include "common/dao/values.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_variant.h"

namespace dao {

struct Operand {
  enum Kind { Field, Param, Const } kind = Const;
  int index = -1;           // Field: the field; Param: the parameter
  QVariant value;           // Const
  DataType type = DataType::Variant;  // Field: its type
};

struct Criterion::Node {
  enum Kind { And, Or, Not, Compare, IsNull, Like, In, Between } kind = Compare;
  std::shared_ptr<const Node> left, right;  // And, Or; Not uses left
  QString op;                               // Compare
  bool negated = false;
  Operand subject;
  std::vector<Operand> values;  // Compare, Like: one; In: the list; Between: two
};

namespace {

using NodePtr = std::shared_ptr<const Criterion::Node>;

std::shared_ptr<Criterion::Node> MakeNode(Criterion::Node::Kind kind) {
  auto n = std::make_shared<Criterion::Node>();
  n->kind = kind;
  return n;
}
enum Tri { False, True, Unknown };

[[noreturn]] void SyntaxError(const QString& text) {
  vb::Raise(vb::err::DbExpressionSyntax, vb::ErrorDescription(vb::err::DbExpressionSyntax) +
                                             QStringLiteral(" (%1)").arg(text));
}

class Parser {
 public:
  Parser(const QString& text, const std::function<int(const QString&)>& fieldIndex,
         const std::function<DataType(int)>& fieldType)
      : text_(text), toks_(TokenizeSql(text)), fieldIndex_(fieldIndex), fieldType_(fieldType) {}

  NodePtr Run() {
    if (toks_.empty()) SyntaxError(text_);
    NodePtr n = Or();
    if (pos_ < toks_.size()) SyntaxError(text_);
    return n;
  }
  int parameters() const { return params_; }

 private:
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
  void Expect(bool ok) {
    if (!ok) SyntaxError(text_);
    ++pos_;
  }

  // One level of And or Or: operands of the next level joined by `word`.
  NodePtr Joined(const char* word, Criterion::Node::Kind kind, NodePtr (Parser::*operand)()) {
    NodePtr n = (this->*operand)();
    while (Word(word)) {
      ++pos_;
      auto joined = MakeNode(kind);
      joined->left = n;
      joined->right = (this->*operand)();
      n = joined;
    }
    return n;
  }
  NodePtr Or() { return Joined("OR", Criterion::Node::Or, &Parser::And); }
  NodePtr And() { return Joined("AND", Criterion::Node::And, &Parser::Not); }
  NodePtr Not() {
    if (Word("NOT")) {
      ++pos_;
      auto n = MakeNode(Criterion::Node::Not);
      n->left = Not();
      return n;
    }
    if (Punct("(")) {
      ++pos_;
      NodePtr n = Or();
      Expect(Punct(")"));
      return n;
    }
    return Predicate();
  }

  NodePtr Predicate() {
    auto n = MakeNode(Criterion::Node::Compare);
    n->subject = Value();
    const SqlToken* t = Peek();
    if (!t) SyntaxError(text_);
    static const char* kOps[] = {"=", "<>", "<", "<=", ">", ">=", "!="};
    if (t->kind == SqlToken::Punct) {
      for (const char* op : kOps) {
        if (t->text == QLatin1String(op)) {
          ++pos_;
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
      o.kind = Operand::Param;
      o.index = params_++;
      return o;
    }
    bool negative = false;
    if (t->kind == SqlToken::Punct && t->text == u"-" && Peek(1) && Peek(1)->kind == SqlToken::Number) {
      negative = true;
      t = Peek(1);
      ++pos_;
    }
    if (t->kind == SqlToken::Number) {
      ++pos_;
      bool ok = false;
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
  int params_ = 0;
  const std::function<int(const QString&)>& fieldIndex_;
  const std::function<DataType(int)>& fieldType_;
};

// A value compared with a yes/no or date field is read as one.
QVariant AsFieldValue(const QVariant& value, DataType type) {
  if (type != DataType::Boolean && type != DataType::Date) return value;
  try {
    return ConvertForField(value, {type, 0}, QString());
  } catch (const vb::RuntimeError&) {
    return value;
  }
}

// The type that a comparison's values take: that of a yes/no or date field
// among its operands.
DataType ComparedType(const Criterion::Node& n) {
  if (n.subject.kind == Operand::Field) return n.subject.type;
  for (const Operand& v : n.values)
    if (v.kind == Operand::Field) return v.type;
  return DataType::Variant;
}

QVariant OperandValue(const Operand& o, DataType compared, const std::function<QVariant(int)>& field,
                      const QVariantList& params) {
  switch (o.kind) {
    case Operand::Field: return field(o.index);
    case Operand::Param: return AsFieldValue(params.at(o.index), compared);
    case Operand::Const: break;
  }
  return AsFieldValue(o.value, compared);
}

Tri Flip(Tri t) { return t == Unknown ? Unknown : (t == True ? False : True); }

Tri Evaluate(const Criterion::Node& n, const std::function<QVariant(int)>& field, const QVariantList& params) {
  using N = Criterion::Node;
  switch (n.kind) {
    case N::And: {
      const Tri a = Evaluate(*n.left, field, params);
      if (a == False) return False;
      const Tri b = Evaluate(*n.right, field, params);
      if (b == False) return False;
      return a == True && b == True ? True : Unknown;
    }
    case N::Or: {
      const Tri a = Evaluate(*n.left, field, params);
      if (a == True) return True;
      const Tri b = Evaluate(*n.right, field, params);
      if (b == True) return True;
      return a == False && b == False ? False : Unknown;
    }
    case N::Not: return Flip(Evaluate(*n.left, field, params));
    default: break;
  }
  const DataType compared = ComparedType(n);
  const QVariant subject = OperandValue(n.subject, compared, field, params);
  auto value = [&](size_t i) { return OperandValue(n.values[i], compared, field, params); };
  auto compare = [&](const QVariant& b, bool* isNull) { return CompareValues(subject, b, isNull); };
  Tri result = Unknown;
  bool isNull = false;
  switch (n.kind) {
    case N::Compare: {
      const int c = compare(value(0), &isNull);
      if (isNull) return Unknown;
      const QString& op = n.op;
      const bool holds = op == u"=" ? c == 0 : op == u"<>" ? c != 0 : op == u"<" ? c < 0 : op == u"<=" ? c <= 0
                                                                  : op == u">" ? c > 0 : c >= 0;
      return holds ? True : False;
    }
    case N::IsNull: {
      const bool null = vb::IsNull(subject) || vb::IsEmpty(subject);
      return null != n.negated ? True : False;
    }
    case N::Like: {
      const QVariant pattern = value(0);
      if (vb::IsNull(subject) || vb::IsNull(pattern) || vb::IsEmpty(subject) || vb::IsEmpty(pattern)) return Unknown;
      result = vb::Like(ValueText(subject), ValueText(pattern), true) ? True : False;
      break;
    }
    case N::In: {
      result = False;
      for (size_t i = 0; i < n.values.size() && result != True; ++i) {
        const int c = compare(value(i), &isNull);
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
      result = lo >= 0 && hi <= 0 ? True : False;
      break;
    }
    default: break;
  }
  return n.negated ? Flip(result) : result;
}

QString RenderSql(const Criterion::Node& n, const std::function<QString(int)>& columnSql, const QVariantList& params,
                  QVariantList& values) {
  using N = Criterion::Node;
  switch (n.kind) {
    case N::And:
    case N::Or:
      return u'(' + RenderSql(*n.left, columnSql, params, values) +
             (n.kind == N::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
             RenderSql(*n.right, columnSql, params, values) + u')';
    case N::Not: return QStringLiteral("(NOT ") + RenderSql(*n.left, columnSql, params, values) + u')';
    default: break;
  }
  const DataType compared = ComparedType(n);
  auto operand = [&](const Operand& o) -> QString {
    if (o.kind == Operand::Field) return columnSql(o.index);
    values.append(AsFieldValue(o.kind == Operand::Param ? params.at(o.index) : o.value, compared));
    return u'?' + QString::number(values.size());
  };
  bool text = n.subject.kind == Operand::Field && IsTextType(n.subject.type);
  for (const Operand& v : n.values)
    if (v.kind == Operand::Field && IsTextType(v.type)) text = true;
  const QString collate = text ? QStringLiteral(" COLLATE \"ES\"") : QString();
  const QString subject = operand(n.subject);
  const QString no = n.negated ? QStringLiteral("NOT ") : QString();
  switch (n.kind) {
    case N::Compare: return u'(' + subject + collate + u' ' + n.op + u' ' + operand(n.values[0]) + u')';
    case N::IsNull: return u'(' + subject + (n.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
    case N::Like:
      return u'(' + no + QStringLiteral("jet_like(") + subject + QStringLiteral(", ") + operand(n.values[0]) +
             QStringLiteral("))");
    case N::In: {
      QStringList list;
      for (const Operand& v : n.values) list << operand(v);
      return u'(' + subject + collate + u' ' + no + QStringLiteral("IN (") + list.join(QStringLiteral(", ")) +
             QStringLiteral("))");
    }
    case N::Between: {
      const QString lo = operand(n.values[0]);
      return u'(' + subject + collate + u' ' + no + QStringLiteral("BETWEEN ") + lo + QStringLiteral(" AND ") +
             operand(n.values[1]) + u')';
    }
    default: break;
  }
  return QString();
}

}  // namespace

Criterion Criterion::Parse(const QString& text, const std::function<int(const QString&)>& fieldIndex,
                           const std::function<DataType(int)>& fieldType, int parameterCount) {
  Parser parser(text, fieldIndex, fieldType);
  Criterion c;
  c.root_ = parser.Run();
  if (parser.parameters() > parameterCount)
    vb::Raise(vb::err::DbTooFewParameters, vb::ErrorDescription(vb::err::DbTooFewParameters) +
                                               QStringLiteral(" Se esperaba %1.").arg(parser.parameters()));
  if (parser.parameters() < parameterCount) vb::Raise(vb::err::DbInvalidArgument);
  return c;
}

QString Criterion::ToSql(const std::function<QString(int)>& columnSql, const QVariantList& params,
                         QVariantList& values) const {
  return RenderSql(*root_, columnSql, params, values);
}

bool Criterion::Matches(const std::function<QVariant(int)>& field, const QVariantList& params) const {
  return Evaluate(*root_, field, params) == True;
}

}  // namespace dao
