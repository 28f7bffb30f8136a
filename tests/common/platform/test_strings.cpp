/*
 * Checks the vb string functions: cutting and searching, trimming, case and replacement, the
 * conversion between characters and ANSI codes, and matching with Like. Positions count from 1 and
 * a search answers 0 when it finds nothing. Bad arguments raise an error, whose number ErrorOf
 * takes from the callable it is given. Many functions take a last flag that changes the comparison
 * from binary to textual, where case does not count.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "platform_test_helpers.h"

using platform_testing::ErrorOf;

namespace {

// Decodes the literals as UTF-8, so that "ñandú", seven bytes long, has the five characters Len
// must count.
QString S(const char* text) { return QString::fromUtf8(text); }


}  // namespace

TEST(VbStrings, PiecesAndPositions) {
  EXPECT_EQ(vb::Left(S("abc"), 2), S("ab"));
  // A length beyond the end is cut to what is there, and Mid starting past the end gives an empty
  // text. Only negative lengths and positions below 1 raise, as the list further down shows.
  EXPECT_EQ(vb::Left(S("abc"), 5), S("abc"));
  EXPECT_EQ(vb::Right(S("abc"), 2), S("bc"));
  EXPECT_EQ(vb::Right(S("abc"), 0), S(""));
  EXPECT_EQ(vb::Mid(S("abcdef"), 2, 3), S("bcd"));
  EXPECT_EQ(vb::Mid(S("abc"), 2), S("bc"));
  EXPECT_EQ(vb::Mid(S("abc"), 5), S(""));
  EXPECT_EQ(vb::Mid(S("abc"), 3, 10), S("c"));
  EXPECT_EQ(vb::Len(S("ñandú")), 5);
  for (const auto& bad : std::initializer_list<std::function<void()>>{
           [] { vb::Left(S("abc"), -1); }, [] { vb::Right(S("abc"), -1); }, [] { vb::Mid(S("abc"), 0); },
           [] { vb::Mid(S("abc"), 1, -2); }, [] { vb::InStr(0, S("abc"), S("a")); }, [] { vb::Space(-1); }}) {
    EXPECT_EQ(ErrorOf(bad), vb::err::InvalidProcedureCall);
  }

  // The answer counts from the beginning of the text, not from the start position: "c" sought from
  // 4 in "abcabc" is at 6. An empty search text is found at the start position itself.
  struct Find {
    int start;
    const char* s;
    const char* find;
    bool text;
    int at;
  } finds[] = {
      {1, "abcabc", "c", false, 3}, {4, "abcabc", "c", false, 6}, {1, "abc", "C", false, 0},
      {1, "abc", "C", true, 3},     {1, "abc", "", false, 1},     {2, "abc", "", false, 2},
      {5, "abc", "a", false, 0},    {1, "", "a", false, 0},       {1, "Ñandú", "ñ", true, 1},
  };
  for (const auto& f : finds) {
    SCOPED_TRACE(std::string(f.s) + " / " + f.find);
    EXPECT_EQ(vb::InStr(f.start, S(f.s), S(f.find), f.text), f.at);
  }
  EXPECT_EQ(vb::InStr(S("abcabc"), S("bc")), 2);
  EXPECT_EQ(vb::InStrRev(S("abcabc"), S("b")), 5);
  // The start is the last position a match may reach: "bc" sought backwards from 3 in "abcabc"
  // fills 2 and 3, so it is found at 2.
  EXPECT_EQ(vb::InStrRev(S("abcabc"), S("b"), 4), 2);
  EXPECT_EQ(vb::InStrRev(S("abcabc"), S("bc"), 3), 2);
  EXPECT_EQ(vb::InStrRev(S("abc"), S("x")), 0);
  EXPECT_EQ(vb::InStrRev(S("abc"), S("")), 3);
  EXPECT_EQ(vb::InStrRev(S("aBc"), S("b"), -1, true), 2);
}

TEST(VbStrings, BlanksCaseAndRepetition) {
  EXPECT_EQ(vb::Trim(S("  a b  ")), S("a b"));
  EXPECT_EQ(vb::Trim(S("\ta\t")), S("\ta\t"));  // only blanks are trimmed
  EXPECT_EQ(vb::LTrim(S("  a ")), S("a "));
  EXPECT_EQ(vb::RTrim(S("  a ")), S("  a"));
  EXPECT_EQ(vb::UCase(S("ñandú")), S("ÑANDÚ"));
  // The ß must stay one character; turning it into SS would make the text 7 long and shift every
  // position behind it.
  EXPECT_EQ(vb::UCase(S("straße")).size(), 6);
  EXPECT_EQ(vb::LCase(S("ÁRBOL")), S("árbol"));
  EXPECT_EQ(vb::Space(3), S("   "));
  EXPECT_EQ(vb::String(3, QChar(u'x')), S("xxx"));
  EXPECT_EQ(vb::String(2, 65), S("AA"));
  EXPECT_EQ(vb::Replace(S("a-b-c"), S("-"), S("+")), S("a+b+c"));
  // A start position also drops what lies before it: from 3, "a-b-c" becomes "b+c". A start past
  // the end therefore leaves nothing.
  EXPECT_EQ(vb::Replace(S("a-b-c"), S("-"), S("+"), 3), S("b+c"));
  EXPECT_EQ(vb::Replace(S("a-b-c"), S("-"), S(""), 1, 1), S("ab-c"));
  EXPECT_EQ(vb::Replace(S("aXbx"), S("x"), S("-"), 1, -1, true), S("a-b-"));
  EXPECT_EQ(vb::Replace(S("abc"), S(""), S("z")), S("abc"));
  EXPECT_EQ(vb::Replace(S("abc"), S("b"), S("z"), 9), S(""));
  // The binary comparison goes by character code, 97 for a against 66 for B, so a comes after B;
  // the textual one puts it before.
  EXPECT_EQ(vb::StrComp(S("a"), S("B")), 1);
  EXPECT_EQ(vb::StrComp(S("a"), S("B"), true), -1);
  EXPECT_EQ(vb::StrComp(S("Nube"), S("ñandú"), true), -1);
}

TEST(VbStrings, AnsiCharacters) {
  struct Case {
    int code;
    const char* ch;
  } cases[] = {{65, "A"}, {241, "ñ"}, {209, "Ñ"}, {128, "€"}, {138, "Š"}, {174, "®"}, {47, "/"}, {0, "\0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // A C string ends at its zero byte, so S would give an empty text for code 0, and Asc raises
    // on that.
    const QString ch = c.code == 0 ? QString(QChar(u'\0')) : S(c.ch);
    EXPECT_EQ(vb::Chr(c.code), ch);
    EXPECT_EQ(vb::Asc(ch), c.code);
  }
  // A character without an ANSI code gives a question mark, and only the first character of a
  // longer text counts.
  EXPECT_EQ(vb::Asc(S("中")), '?');
  EXPECT_EQ(vb::Asc(S("ábc")), 225);
  EXPECT_EQ(ErrorOf([] { vb::Chr(256); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { vb::Asc(S("")); }), vb::err::InvalidProcedureCall);

  struct Alnum {
    const char* ch;
    bool yes;
  } alnum[] = {{"a", true},  {"Z", true},  {"5", true},  {"ñ", true},  {"Ñ", true},  {"á", true},
               {"ü", true},  {"Š", true},  {" ", false}, {"-", false}, {"'", false}, {"²", false},
               {"×", false}, {"÷", false}, {"€", false}, {"中", false}, {"_", false}};
  for (const auto& c : alnum) {
    SCOPED_TRACE(c.ch);
    const QChar ch = S(c.ch).front();
    EXPECT_EQ(vb::IsAnsiLetterOrDigit(ch), c.yes);
    const int code = vb::CharToAnsi(ch);
    // The overload taking a code must agree with the one taking a character; a negative code means
    // there is none to ask about.
    if (code >= 0) {
      EXPECT_EQ(vb::IsAnsiLetterOrDigit(code), c.yes);
    }
  }
  EXPECT_FALSE(vb::IsAnsiLetterOrDigit(300));
}

TEST(VbStrings, LikePatterns) {
  // An empty pair of brackets matches nothing at all, so "a[]Xb" fits "aXb", and a hyphen at the
  // end of a set stands for itself. "aaab" fits "*a?" only if the star gives back characters: it
  // takes "aa", leaving "a" and "b" for the rest.
  struct Case {
    const char* text;
    const char* pattern;
    bool binary;  // Like with case and accents counting
    bool text_;   // Like with the textual comparison
  } cases[] = {
      {"abc", "a*", true, true},      {"abc", "a?c", true, true},     {"abc", "a?", false, false},
      {"a1c", "a#c", true, true},     {"abc", "a#c", false, false},   {"abc", "[a-c]bc", true, true},
      {"dbc", "[a-c]bc", false, false}, {"dbc", "[!a-c]bc", true, true}, {"a*c", "a[*]c", true, true},
      {"abc", "a[*]c", false, false}, {"ABC", "abc", false, true},    {"", "*", true, true},
      {"", "", true, true},           {"a", "", false, false},        {"abc", "*b*", true, true},
      {"abc", "***", true, true},     {"aXb", "a[]Xb", true, true},   {"-", "[a-]", true, true},
      {"12", "1?", true, true},       {"1A", "1?", true, true},       {"A12", "a1*", false, true},
      {"a]", "a]", true, true},       {"[", "[[]", true, true},       {"ñ", "[a-z]", false, false},
      {"ñ", "?", true, true},         {"Ñandú", "ñ*", false, true},   {"aaab", "*b?", false, false},
      {"aaab", "*a?", true, true},    {"x#y", "x[#]y", true, true},   {"mississippi", "*ss*ss*", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " Like " + c.pattern);
    EXPECT_EQ(vb::Like(S(c.text), S(c.pattern)), c.binary);
    EXPECT_EQ(vb::Like(S(c.text), S(c.pattern), true), c.text_);
  }
  // A set that is never closed and a range running backwards are errors of the pattern, not mere
  // mismatches.
  EXPECT_EQ(ErrorOf([] { vb::Like(S("ab"), S("a[b")); }), vb::err::InvalidPatternString);
  EXPECT_EQ(ErrorOf([] { vb::Like(S("ab"), S("[z-a]")); }), vb::err::InvalidPatternString);
}
