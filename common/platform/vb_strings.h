#pragma once
// Text functions as the program uses them on QString. Positions are
// 1-based and 0 means "not found", as the program counts them. A
// comparison is binary (case and accents count) unless `textCompare` asks
// for the textual one (case ignored, Spanish order).
//
// Characters are read in the Windows ANSI code page the program was written
// for: Latin-1, with the Windows additions in codes 128 to 159 (€, Š, Œ …).

#include <QChar>
#include <QCollatorSortKey>
#include <QString>
#include <memory>
#include <vector>

namespace vb {

QString Left(const QString& s, int length);   // error 5 for a negative length
QString Right(const QString& s, int length);  // error 5 for a negative length
// From `start` (1-based, error 5 below 1), `length` characters or the rest
// when `length` is -1 (error 5 below -1).
QString Mid(const QString& s, int start, int length = -1);
int Len(const QString& s);

// Where `find` first occurs in `s` at or after `start`; `start` when `find`
// is empty (and `start` is within `s`), 0 when it is not found.
int InStr(const QString& s, const QString& find, bool textCompare = false);
int InStr(int start, const QString& s, const QString& find, bool textCompare = false);
// Where `find` last occurs in `s`, ending at or before `start` (-1: the end).
int InStrRev(const QString& s, const QString& find, int start = -1, bool textCompare = false);

// Blanks (spaces only, as the program trims) removed.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
// Letter case changed character by character; the length never changes.
QString UCase(const QString& s);
QString LCase(const QString& s);

QString Space(int count);
QString String(int count, QChar character);
QString String(int count, int ansiCode);

// The text from `start` on with `find` replaced by `replacement`, at most
// `count` times (-1: every time). The part before `start` is not returned.
QString Replace(const QString& expression, const QString& find, const QString& replacement, int start = 1,
                int count = -1, bool textCompare = false);

// -1, 0 or 1 as `a` sorts before, with or after `b`.
int StrComp(const QString& a, const QString& b, bool textCompare = false);

// The character of an ANSI code (0 to 255; error 5 otherwise), and the ANSI
// code of a text's first character (error 5 for an empty text; a character
// the code page lacks gives the code of "?").
QString Chr(int ansiCode);
int Asc(const QString& s);
QChar AnsiToChar(int ansiCode);
int CharToAnsi(QChar c);  // -1 when the code page lacks the character

// The system's alphanumeric test in the ANSI code page: digits 0 to 9 and
// letters, accented letters and "ñ" included.
bool IsAnsiLetterOrDigit(QChar c);
bool IsAnsiLetterOrDigit(int ansiCode);
bool IsAnsiLetter(QChar c);

// The sort key of a text under text comparison: two keys compare as
// StrComp(…, true) compares their texts.
QCollatorSortKey TextSortKey(const QString& text);

// Pattern comparison: "?" any one character, "*" any run of characters
// (also none), "#" one digit, "[abc]" or "[a-z]" one character of the list,
// "[!abc]" one character outside it; "[*]" stands for "*" itself. A pattern
// with an unclosed "[" or a descending range raises error 93.
bool Like(const QString& text, const QString& pattern, bool textCompare = false);

// A Like pattern read once, to match many texts.
class LikePattern {
 public:
  LikePattern(const QString& pattern, bool textCompare);
  bool Matches(const QString& text) const;
  struct Item;  // one element of the pattern

 private:
  std::shared_ptr<const std::vector<Item>> items_;
  bool textCompare_;
};

}  // namespace vb
