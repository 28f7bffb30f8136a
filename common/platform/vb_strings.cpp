/*
 * Searches, cuts, compares and rewrites texts with 1-based positions, and matches them against
 * wildcard patterns. Arguments out of range raise an error first; positions are then lowered by
 * one for Qt and raised by one on return, which turns Qt's -1 into 0. Under text comparison,
 * searches and patterns only ignore case, while StrComp and TextSortKey use the Spanish collator.
 * A pattern is compiled into items once, and Matches runs a text through them; both steps must
 * fold case alike.
 */
#include "common/platform/vb_strings.h"

#include <QCollator>
#include <QLocale>
#include <vector>

#include "common/platform/vb_error.h"

namespace vb {
namespace {

// Codes 128 to 159 of the Windows ANSI code page; the five codes it leaves
// undefined keep their Latin-1 value.
constexpr char16_t kAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

Qt::CaseSensitivity Sensitivity(bool textCompare) {
  return textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

void CheckArgument(bool ok) {
  if (!ok) Raise(err::InvalidProcedureCall);
}

// One collator per thread, built on first use, because a QCollator must not be shared between
// threads. StrComp and TextSortKey both take it from here, so sort keys and direct comparisons
// agree.
const QCollator& TextCollator() {
  thread_local const QCollator collator = [] {
    QCollator c(QLocale(QLocale::Spanish, QLocale::Spain));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

QChar Fold(QChar c, bool textCompare) { return textCompare ? c.toCaseFolded() : c; }

}  // namespace

// One element of a compiled pattern.
struct LikePattern::Item {
  // AnyRun takes zero or more characters and Nothing takes none; the other kinds take exactly one.
  enum Kind { Literal, AnyOne, AnyRun, Digit, List, Nothing } kind;
  QChar ch = {};                                     // Literal
  bool negated = false;                              // List
  std::vector<std::pair<QChar, QChar>> ranges = {};  // List: single characters are ranges of one
};

namespace {

using PatternItem = LikePattern::Item;

// Under text comparison the literals and range ends are stored folded, so a text must be folded
// the same way before it meets them.
std::vector<PatternItem> CompilePattern(const QString& pattern, bool textCompare) {
  std::vector<PatternItem> items;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'?') {
      items.push_back({PatternItem::AnyOne, {}});
    } else if (c == u'*') {
      if (items.empty() || items.back().kind != PatternItem::AnyRun) items.push_back({PatternItem::AnyRun, {}});
    } else if (c == u'#') {
      items.push_back({PatternItem::Digit, {}});
    } else if (c == u'[') {
      // The first "]" after the "[" closes the list, so "]" itself cannot be listed.
      const qsizetype close = pattern.indexOf(u']', i + 1);
      if (close < 0) Raise(err::InvalidPatternString);
      PatternItem item{PatternItem::List, {}};
      qsizetype j = i + 1;
      if (j < close && pattern[j] == u'!') {
        item.negated = true;
        ++j;
      }
      // "[!]" stays a list without ranges, and a negated empty list accepts any one character.
      if (j == close && !item.negated) {
        item.kind = PatternItem::Nothing;  // "[]" matches the empty text
      }
      while (j < close) {
        const QChar from = Fold(pattern[j], textCompare);
        // A hyphen makes a range only between two characters inside the brackets: "[a-]" lists "a"
        // and "-".
        if (j + 2 < close && pattern[j + 1] == u'-') {
          const QChar to = Fold(pattern[j + 2], textCompare);
          // The ends are compared after folding: "[Z-a]" is ascending in binary comparison but
          // becomes "z" to "a" under text comparison and raises the error.
          if (to < from) Raise(err::InvalidPatternString);
          item.ranges.emplace_back(from, to);
          j += 3;
        } else {
          item.ranges.emplace_back(from, from);
          ++j;
        }
      }
      items.push_back(std::move(item));
      i = close;
    } else {
      items.push_back({PatternItem::Literal, Fold(c, textCompare)});
    }
  }
  return items;
}

// Serves the items that take one character; Matches handles AnyRun and Nothing before calling
// here. Lists go by character code, so "[a-z]" does not take "ñ".
bool MatchesOne(const PatternItem& item, QChar c) {
  switch (item.kind) {
    case PatternItem::Literal: return c == item.ch;
    case PatternItem::AnyOne: return true;
    case PatternItem::Digit: return c >= u'0' && c <= u'9';
    case PatternItem::List: {
      bool in = false;
      for (const auto& [from, to] : item.ranges) {
        if (c >= from && c <= to) {
          in = true;
          break;
        }
      }
      return in != item.negated;
    }
    default: return false;
  }
}

}  // namespace

QString Left(const QString& s, int length) {
  CheckArgument(length >= 0);
  return s.left(length);
}

QString Right(const QString& s, int length) {
  CheckArgument(length >= 0);
  return s.right(length);
}

QString Mid(const QString& s, int start, int length) {
  CheckArgument(start >= 1 && length >= -1);
  if (start > s.size()) return {};
  return length < 0 ? s.mid(start - 1) : s.mid(start - 1, length);
}

int Len(const QString& s) { return static_cast<int>(s.size()); }

int InStr(const QString& s, const QString& find, bool textCompare) { return InStr(1, s, find, textCompare); }

int InStr(int start, const QString& s, const QString& find, bool textCompare) {
  CheckArgument(start >= 1);
  // Tested before the empty `find`, so an empty `s` gives 0 even when `find` is empty too.
  if (start > s.size()) return 0;
  if (find.isEmpty()) return start;
  return static_cast<int>(s.indexOf(find, start - 1, Sensitivity(textCompare))) + 1;
}

int InStrRev(const QString& s, const QString& find, int start, bool textCompare) {
  CheckArgument(start == -1 || start >= 1);
  const int end = start == -1 ? static_cast<int>(s.size()) : start;
  if (end > s.size()) return 0;
  if (find.isEmpty()) return end;
  // Keeps the index below from going negative, which lastIndexOf would count from the end of the
  // text.
  if (find.size() > end) return 0;
  // The search begins at the last index where a match still ends in time: for "bc" in "abcabc"
  // with start 5 that is index 3, so the match at 4 is passed over and the one at 1 gives 2.
  return static_cast<int>(s.lastIndexOf(find, end - find.size(), Sensitivity(textCompare))) + 1;
}

QString LTrim(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  return s.mid(i);
}

QString RTrim(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == u' ') --n;
  return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

QString UCase(const QString& s) {
  QString out = s;
  // The one-to-one mapping keeps the length: "ß" stays "ß", where QString::toUpper would write
  // "SS".
  for (QChar& c : out) c = c.toUpper();
  return out;
}

QString LCase(const QString& s) {
  QString out = s;
  for (QChar& c : out) c = c.toLower();
  return out;
}

QString Space(int count) { return String(count, QChar(u' ')); }

QString String(int count, QChar character) {
  CheckArgument(count >= 0);
  return QString(count, character);
}

QString String(int count, int ansiCode) { return String(count, AnsiToChar(ansiCode)); }

QString Replace(const QString& expression, const QString& find, const QString& replacement, int start, int count,
                bool textCompare) {
  CheckArgument(start >= 1 && count >= -1);
  QString rest = start > expression.size() ? QString() : expression.mid(start - 1);
  if (find.isEmpty() || count == 0) return rest;
  QString out;
  qsizetype from = 0;
  int done = 0;
  // The search goes on behind each match and does not look into the replacement: "aaa" with "aa"
  // replaced by "a" gives "aa".
  while (count < 0 || done < count) {
    const qsizetype at = rest.indexOf(find, from, Sensitivity(textCompare));
    if (at < 0) break;
    out += QStringView(rest).mid(from, at - from);
    out += replacement;
    from = at + find.size();
    ++done;
  }
  out += QStringView(rest).mid(from);
  return out;
}

int StrComp(const QString& a, const QString& b, bool textCompare) {
  const int r = textCompare ? TextCollator().compare(a, b) : QString::compare(a, b, Qt::CaseSensitive);
  return (r > 0) - (r < 0);
}

QCollatorSortKey TextSortKey(const QString& text) { return TextCollator().sortKey(text); }

QChar AnsiToChar(int ansiCode) {
  CheckArgument(ansiCode >= 0 && ansiCode <= 255);
  if (ansiCode >= 128 && ansiCode < 160) return QChar(kAnsiHigh[ansiCode - 128]);
  return QChar(static_cast<char16_t>(ansiCode));
}

int CharToAnsi(QChar c) {
  const char16_t u = c.unicode();
  // Codes 128 to 159 must go through the table: U+20AC is at index 0 and gives 128, while U+0080
  // is not in it and gives -1.
  if (u < 128 || (u >= 160 && u <= 255)) return u;
  for (int i = 0; i < 32; ++i) {
    if (kAnsiHigh[i] == u) return 128 + i;
  }
  return -1;
}

QString Chr(int ansiCode) { return QString(AnsiToChar(ansiCode)); }

int Asc(const QString& s) {
  CheckArgument(!s.isEmpty());
  const int code = CharToAnsi(s.front());
  return code < 0 ? int('?') : code;
}

bool IsAnsiLetter(QChar c) { return CharToAnsi(c) >= 0 && c.isLetter(); }

bool IsAnsiLetterOrDigit(QChar c) { return (c >= u'0' && c <= u'9') || IsAnsiLetter(c); }

bool IsAnsiLetterOrDigit(int ansiCode) {
  return ansiCode >= 0 && ansiCode <= 255 && IsAnsiLetterOrDigit(AnsiToChar(ansiCode));
}

bool Like(const QString& text, const QString& pattern, bool textCompare) {
  return LikePattern(pattern, textCompare).Matches(text);
}

// A bad pattern raises its error here, not in Matches. Copies of the object share the constant
// items.
LikePattern::LikePattern(const QString& pattern, bool textCompare)
    : items_(std::make_shared<const std::vector<Item>>(CompilePattern(pattern, textCompare))),
      textCompare_(textCompare) {}

// Keeps track of which beginnings of the text the items can match, so the work is bounded by text
// length times items, without backtracking. For "ab" and "a*", reach goes from {1,0,0} to {0,1,0}
// after "a" and to {0,1,1} after "*".
bool LikePattern::Matches(const QString& original) const {
  QString text = original;
  if (textCompare_)
    for (QChar& c : text) c = Fold(c, true);
  const qsizetype n = text.size();
  // reach[j]: the first j characters of the text are matched by the items so far.
  std::vector<char> reach(n + 1, 0), next(n + 1, 0);
  reach[0] = 1;
  for (const PatternItem& item : *items_) {
    std::fill(next.begin(), next.end(), 0);
    if (item.kind == PatternItem::AnyRun) {
      bool any = false;
      // Once one beginning is reached, each longer one is too, since the run may take any number
      // of characters.
      for (qsizetype j = 0; j <= n; ++j) next[j] = any = any || reach[j];
    } else if (item.kind == PatternItem::Nothing) {
      next = reach;
    } else {
      for (qsizetype j = 0; j < n; ++j) {
        if (reach[j] && MatchesOne(item, text[j])) next[j + 1] = 1;
      }
    }
    reach.swap(next);
  }
  return reach[n] != 0;
}

}  // namespace vb
