/*
 * Answers questions about a statement by cutting its text into a flat list of tokens and scanning
 * that list; nothing is checked against a database or a full grammar. The analyses share no state:
 * each one tokenizes its argument anew and relies on what TokenizeSql promises, namely words in
 * upper case, offsets into the original text and a parenthesis depth per token. Keywords are
 * therefore compared directly, names are cut back out of the original text, and depth 0 separates
 * a statement's own clauses from those of its subqueries. A statement of another form gives an
 * empty or partly filled result, not an error.
 */
#include "common/dao/sql_text.h"

namespace dao {
namespace {

bool IsWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The written text of a name token: a word as written, a quoted name unquoted.
QString NameText(const QString& sql, const SqlToken& t) {
  // A word's token text is upper case, so its spelling is cut from `sql`, which must be the very
  // string that was tokenized.
  return t.kind == SqlToken::QuotedName ? t.text : sql.mid(t.start, t.length);
}

bool IsName(const SqlToken& t) { return t.kind == SqlToken::Word || t.kind == SqlToken::QuotedName; }
bool IsWord(const SqlToken& t, const char* word) {
  return t.kind == SqlToken::Word && t.text == QLatin1String(word);
}
bool IsPunct(const SqlToken& t, const char* p) { return t.kind == SqlToken::Punct && t.text == QLatin1String(p); }

// Words that may follow a table name and so must not be read as its alias: in "FROM t WHERE" there
// is none. A quoted name is never a clause word.
bool IsClauseWord(const SqlToken& t) {
  static const char* kWords[] = {"WHERE", "GROUP", "ORDER", "LIMIT", "HAVING", "WINDOW", "UNION",
                                 "EXCEPT", "INTERSECT", "JOIN", "LEFT", "RIGHT", "INNER", "CROSS",
                                 "NATURAL", "FULL", "OUTER", "ON", "USING", "INDEXED", "NOT"};
  if (t.kind != SqlToken::Word) return false;
  for (const char* w : kWords)
    if (t.text == QLatin1String(w)) return true;
  return false;
}

}  // namespace

QString QuoteName(const QString& name) {
  QString q = name;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

QString UnquoteName(const QString& name) {
  const QString t = name.trimmed();
  // At least two characters, or a lone quote would count as both opening and closing.
  if (t.size() >= 2) {
    const QChar a = t.front(), b = t.back();
    if (a == u'[' && b == u']') return t.mid(1, t.size() - 2);
    if ((a == u'"' && b == u'"') || (a == u'`' && b == u'`')) {
      QString inner = t.mid(1, t.size() - 2);
      // Inside the quotes a doubled quote stands for one: "a""b" becomes a"b. Brackets have no
      // such escape.
      inner.replace(QString(2, a), QString(a));
      return inner;
    }
  }
  return t;
}

// One pass that never fails: an unclosed string, quoted name or comment runs to the end of the
// text. Blanks and comments leave no token.
std::vector<SqlToken> TokenizeSql(const QString& sql) {
  std::vector<SqlToken> out;
  int depth = 0;
  const qsizetype n = sql.size();
  qsizetype i = 0;
  auto push = [&](SqlToken::Kind kind, qsizetype start, qsizetype end, QString text, int d) {
    out.push_back({kind, start, end - start, d, std::move(text)});
  };
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      const qsizetype start = i++;
      QString text;
      while (i < n) {
        if (sql[i] == close) {
          // A doubled quote is one character of the content: 'it''s' gives it's. A bracketed name
          // ends at its first "]".
          if (close != u']' && i + 1 < n && sql[i + 1] == close) {
            text += close;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += sql[i++];
      }
      // Only single quotes make a string. The offsets include the quotes, the text does not.
      push(c == u'\'' ? SqlToken::String : SqlToken::QuotedName, start, i, text, depth);
    } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
      const qsizetype start = i;
      // Letters are taken too, so 0x1F and 1e5 stay whole. A sign belongs to the number only after
      // an e: "1e-5" is one token, "1-5" is three.
      while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'.' ||
                       ((sql[i] == u'+' || sql[i] == u'-') && (sql[i - 1] == u'e' || sql[i - 1] == u'E'))))
        ++i;
      push(SqlToken::Number, start, i, sql.mid(start, i - start), depth);
    } else if (c == u'?' || ((c == u':' || c == u'@' || c == u'$') && i + 1 < n && IsWordStart(sql[i + 1]))) {
      const qsizetype start = i++;
      while (i < n && IsWordChar(sql[i])) ++i;
      push(SqlToken::Parameter, start, i, sql.mid(start, i - start), depth);
    } else if (IsWordStart(c)) {
      const qsizetype start = i;
      while (i < n && IsWordChar(sql[i])) ++i;
      push(SqlToken::Word, start, i, sql.mid(start, i - start).toUpper(), depth);
    } else if (c == u'(') {
      // "(" is stored before the depth rises and ")" after it falls, so both carry the depth
      // outside them: in "f(x)" only x has depth 1.
      push(SqlToken::Punct, i, i + 1, QStringLiteral("("), depth);
      ++depth;
      ++i;
    } else if (c == u')') {
      if (depth > 0) --depth;
      push(SqlToken::Punct, i, i + 1, QStringLiteral(")"), depth);
      ++i;
    } else {
      static const char* kPairs[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>"};
      qsizetype len = 1;
      // Two-character operators stay together, so a "=" token is never half of "<=" or "==".
      for (const char* p : kPairs)
        if (i + 1 < n && sql[i] == QLatin1Char(p[0]) && sql[i + 1] == QLatin1Char(p[1])) len = 2;
      push(SqlToken::Punct, i, i + len, sql.mid(i, len), depth);
      i += len;
    }
  }
  return out;
}

QString FirstKeyword(const QString& sql) {
  for (const SqlToken& t : TokenizeSql(sql)) {
    if (t.kind == SqlToken::Word) return t.text;
    // Leading parentheses are passed over, so "(SELECT 1)" gives SELECT; any other token before a
    // word ends the search.
    if (!IsPunct(t, "(")) break;
  }
  return QString();
}

QString WrittenTable(const QString& sql) {
  const std::vector<SqlToken> tokens = TokenizeSql(sql);
  size_t i = 0;
  if (i == tokens.size() || tokens[i].kind != SqlToken::Word) return QString();
  const QString verb = tokens[i++].text;
  if (verb != u"INSERT" && verb != u"REPLACE" && verb != u"UPDATE" && verb != u"DELETE") return QString();
  // INSERT OR REPLACE INTO t, UPDATE OR IGNORE t, DELETE FROM t.
  if (i + 1 < tokens.size() && tokens[i].kind == SqlToken::Word && tokens[i].text == u"OR") i += 2;
  // UPDATE names its table directly; the other verbs may put INTO or FROM before it.
  if (i < tokens.size() && tokens[i].kind == SqlToken::Word && (tokens[i].text == u"INTO" || tokens[i].text == u"FROM"))
    ++i;
  if (i == tokens.size() || tokens[i].depth != 0) return QString();
  const SqlToken& t = tokens[i];
  // A name with its schema ("main.t") is not told apart here.
  if (i + 1 < tokens.size() && tokens[i + 1].kind == SqlToken::Punct && tokens[i + 1].text == u".") return QString();
  if (t.kind == SqlToken::QuotedName) return t.text;
  if (t.kind == SqlToken::Word) return sql.mid(t.start, t.length);
  return QString();
}

// For "UPDATE t SET a = f(b, c), d = 2 WHERE e = 3" the result is a, d: the comma inside f( ) has
// depth 1 and ends no assignment.
std::optional<QStringList> UpdatedColumns(const QString& sql) {
  const std::vector<SqlToken> tokens = TokenizeSql(sql);
  if (tokens.empty() || !IsWord(tokens[0], "UPDATE")) return std::nullopt;
  size_t i = 1;
  while (i < tokens.size() && !(tokens[i].depth == 0 && IsWord(tokens[i], "SET"))) ++i;
  if (i == tokens.size()) return std::nullopt;
  QStringList columns;
  // Each assignment: a name and "=", then its value up to a comma or the
  // clause that ends the list, both outside parentheses.
  for (++i; i < tokens.size();) {
    // A form such as "(a, b) = ..." gives up altogether rather than return part of the columns.
    if (i + 1 >= tokens.size() || !IsName(tokens[i]) || !IsPunct(tokens[i + 1], "=")) return std::nullopt;
    columns << NameText(sql, tokens[i]);
    for (i += 2; i < tokens.size(); ++i) {
      const SqlToken& t = tokens[i];
      if (t.depth != 0) continue;
      if (IsPunct(t, ",")) {
        ++i;
        break;
      }
      if (IsWord(t, "WHERE") || IsWord(t, "FROM") || IsWord(t, "RETURNING") || IsWord(t, "ORDER") ||
          IsWord(t, "LIMIT"))
        return columns;
    }
  }
  return columns;
}

bool IsSqlStatement(const QString& source) {
  const QString k = FirstKeyword(source);
  // A table may itself be called "Values"; a single word is therefore taken as a name, not a
  // statement.
  return (k == u"SELECT" || k == u"WITH" || k == u"VALUES") && TokenizeSql(source).size() > 1;
}

// The shape is filled step by step, and an early return leaves the rest at its defaults: `select`
// may be true with no table or list found.
SelectShape AnalyzeSelect(const QString& sql) {
  SelectShape shape;
  const std::vector<SqlToken> toks = TokenizeSql(sql);
  if (toks.empty() || !IsWord(toks[0], "SELECT")) return shape;
  shape.select = true;
  size_t i = 1;
  bool ok = true;
  if (i < toks.size() && IsWord(toks[i], "DISTINCT")) {
    ok = false;
    ++i;
  } else if (i < toks.size() && IsWord(toks[i], "ALL")) {
    ++i;
  }
  if (i >= toks.size()) return shape;
  // Both bounds are offsets into `sql`: "SELECT a, b FROM t" gives [7, 12). FROM is sought at
  // depth 0, past subqueries in the list.
  shape.listStart = toks[i].start;
  size_t from = i;
  while (from < toks.size() && !(toks[from].depth == 0 && IsWord(toks[from], "FROM"))) ++from;
  if (from >= toks.size()) return shape;
  shape.listEnd = toks[from].start;
  size_t k = from + 1;
  // A subquery after FROM begins with "(", which is no name, so it never counts as a single table.
  if (k >= toks.size() || !IsName(toks[k]) || IsClauseWord(toks[k])) return shape;
  shape.table = NameText(sql, toks[k]);
  if (k + 2 < toks.size() && IsPunct(toks[k + 1], ".") && IsName(toks[k + 2])) {
    shape.table = NameText(sql, toks[k + 2]);
    k += 2;
  }
  ++k;
  // The alias is stepped over, with AS or without; k may pass the end here, which the loop below
  // allows for.
  if (k < toks.size() && IsWord(toks[k], "AS")) k += 2;
  else if (k < toks.size() && IsName(toks[k]) && !IsClauseWord(toks[k])) ++k;
  bool orderBy = false;
  for (; k < toks.size(); ++k) {
    const SqlToken& t = toks[k];
    if (t.depth != 0) continue;
    // "FROM t, u" names a second table, while the comma of "ORDER BY a, b" does not count.
    if (IsPunct(t, ",") && !orderBy) ok = false;
    if (t.kind != SqlToken::Word) continue;
    static const char* kNotSingle[] = {"JOIN", "LEFT", "RIGHT", "INNER", "CROSS", "NATURAL", "FULL",
                                       "GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "WINDOW"};
    for (const char* w : kNotSingle)
      if (t.text == QLatin1String(w)) ok = false;
    if (t.text == u"ORDER") orderBy = true;
    if (t.text == u"LIMIT") orderBy = false;
  }
  shape.singleTable = ok;
  return shape;
}

std::vector<NamedForeignKey> NamedForeignKeys(const QString& sql) {
  std::vector<NamedForeignKey> out;
  const std::vector<SqlToken> toks = TokenizeSql(sql);
  size_t i = 0;
  while (i < toks.size() && !IsPunct(toks[i], "(")) ++i;
  // Steps inside the column list; without any "(" this passes the end and the result is empty.
  ++i;
  while (i < toks.size()) {
    // One column definition or table constraint, up to the next comma at depth 1.
    size_t end = i;
    while (end < toks.size() && !(toks[end].depth == 1 && IsPunct(toks[end], ",")) &&
           !(toks[end].depth == 0 && IsPunct(toks[end], ")")))
      ++end;
    // The table form, CONSTRAINT name FOREIGN KEY (a, b) REFERENCES parent: the name is one token
    // on, FOREIGN two, KEY three.
    if (i < end && IsWord(toks[i], "CONSTRAINT") && i + 3 < end && IsWord(toks[i + 2], "FOREIGN")) {
      NamedForeignKey fk;
      fk.name = NameText(sql, toks[i + 1]);
      size_t j = i + 4;  // after "KEY"
      while (j < end && !IsWord(toks[j], "REFERENCES")) {
        // Parentheses and commas are no names, so what remains before REFERENCES are the columns.
        if (IsName(toks[j])) fk.columns << NameText(sql, toks[j]);
        ++j;
      }
      if (j + 1 < end) {
        fk.parent = NameText(sql, toks[j + 1]);
        out.push_back(fk);
      }
    } else if (i < end && IsName(toks[i]) && !IsWord(toks[i], "FOREIGN") && !IsWord(toks[i], "PRIMARY") &&
               !IsWord(toks[i], "UNIQUE") && !IsWord(toks[i], "CHECK")) {
      const QString column = NameText(sql, toks[i]);
      // The column form: "c INTEGER CONSTRAINT fk REFERENCES p(id)" gives (fk, p, c). Four tokens
      // must remain, from CONSTRAINT to the parent; a reference without a name is not listed.
      for (size_t j = i + 1; j + 3 < end; ++j) {
        if (IsWord(toks[j], "CONSTRAINT") && IsWord(toks[j + 2], "REFERENCES")) {
          out.push_back({NameText(sql, toks[j + 1]), NameText(sql, toks[j + 3]), {column}});
          break;
        }
      }
    }
    i = end + 1;
  }
  return out;
}

}  // namespace dao
