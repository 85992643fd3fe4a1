/*
 * Checks the tokenizer and the regular-expression reader by rendering tokens as short text and
 * comparing that with expected strings. Table cases go through lex, which drains a string port
 * with token_grammar and joins the rendered tokens. The regexp helper calls regexp_grammar and
 * then token_grammar on the same port, so its result also shows where the first reader stopped.
 * Further tests cover locations, closed ports, the marks on reserved words and the mapping from
 * operator symbols to text and precedence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/symbol.h"
#include "parse_util.h"

namespace tarnwick::test {
namespace {

// Gives KIND:value, then @position when the token has a location. The position is the third
// element of the location list, so (at "test.js" 5) adds @5.
std::string render(const Token& t) {
  std::string s(token_kind_name(t.kind));
  s += ':' + write_value(token_value(t));
  if (t.has_location) s += '@' + std::to_string(caddr(token_location(t)).as_int());
  return s;
}

// Every token of `text` up to and including the first EOF.
std::string lex(std::string_view text) {
  InputPort* in = string_port(text);
  std::string out;
  // Error tokens are rendered like others and do not end the loop, so a case also pins how lexing
  // resumes after a bad character.
  for (;;) {
    Token t = token_grammar(in);
    if (!out.empty()) out += ' ';
    out += render(t);
    if (t.kind == TokKind::Eof) return out;
  }
}

// Both members are C strings, so a text with a NUL byte would be cut short here; such inputs are
// given with an explicit length in a test of their own.
struct LexCase {
  const char* text;
  const char* tokens;
};

class LexTable : public testing::TestWithParam<LexCase> {};

TEST_P(LexTable, Tokens) { EXPECT_EQ(lex(GetParam().text), GetParam().tokens) << GetParam().text; }

// Positions count from 1 and name a token's last character: in ">>>= >>>" the tokens end at 4 and
// 8. The longest operator wins, so "|||" splits into OR and BIT_OR, and "&&=" into && and =. EOF
// carries no position.
INSTANTIATE_TEST_SUITE_P(
    Basics, LexTable,
    testing::Values(
        LexCase{"a = 1;", R"(ID:a@1 =:"="@3 NUMBER:"1"@5 SEMICOLON:#\;@6 EOF:#eof-object)"},
        LexCase{"", "EOF:#eof-object"},
        LexCase{"{}()[].;,", R"(LBRACE:#\{@1 RBRACE:#\}@2 LPAREN:#\(@3 RPAREN:#\)@4 LBRACKET:#\[@5 )"
                             R"(RBRACKET:#\]@6 DOT:#\.@7 SEMICOLON:#\;@8 COMMA:#\,@9 EOF:#eof-object)"},
        LexCase{"| || |= |||", R"(BIT_OR:#\|@1 OR:"||"@4 BIT_OR=:"|="@7 OR:"||"@10 BIT_OR:#\|@11 EOF:#eof-object)"},
        LexCase{"a+++b", R"(ID:a@1 ++:"++"@3 +:"+"@4 ID:b@5 EOF:#eof-object)"},
        LexCase{">>>= >>> >>= >> >= >", R"(>>>=:">>>="@4 >>>:">>>"@8 >>=:">>="@12 >>:">>"@15 >=:">="@18 )"
                                       R"(>:">"@20 EOF:#eof-object)"},
        LexCase{"!== != ! === == = <<= << <= <", R"(!==:"!=="@3 !=:"!="@6 !:"!"@8 ===:"==="@12 ==:"=="@15 )"
                                               R"(=:"="@17 <<=:"<<="@21 <<:"<<"@24 <=:"<="@27 <:"<"@29 EOF:#eof-object)"},
        LexCase{"&&= %= ^= ~?:", R"(&&:"&&"@2 =:"="@3 %=:"%="@6 ^=:"^="@9 ~:"~"@11 ?:"?"@12 ::":"@13 EOF:#eof-object)"},
        LexCase{"a/=b/c", R"(ID:a@1 /=:"/="@3 ID:b@4 /:"/"@5 ID:c@6 EOF:#eof-object)"}));

INSTANTIATE_TEST_SUITE_P(
    LineBreaks, LexTable,
    testing::Values(
        // The blanks before a break, the break and all blank lines after it
        // make one NEW_LINE.
        LexCase{"x  \n\n   y", R"(ID:x@1 NEW_LINE:#\newline@8 ID:y@9 EOF:#eof-object)"},
        LexCase{"x\r\ny\rz", R"(ID:x@1 NEW_LINE:#\newline@3 ID:y@4 NEW_LINE:#\newline@5 ID:z@6 EOF:#eof-object)"},
        LexCase{"x \t\v\f y", "ID:x@1 ID:y@7 EOF:#eof-object"},
        // A line comment ends before the line break, LF or CR.
        LexCase{"x // note\r\ny", R"(ID:x@1 NEW_LINE:#\newline@11 ID:y@12 EOF:#eof-object)"},
        LexCase{"x // a\ry", R"(ID:x@1 NEW_LINE:#\newline@7 ID:y@8 EOF:#eof-object)"},
        LexCase{"x // a", "ID:x@1 EOF:#eof-object"},
        // A block comment that spans lines is a line break.
        LexCase{"x /* a \n b */ y", R"(ID:x@1 NEW_LINE:#\newline@13 ID:y@15 EOF:#eof-object)"},
        LexCase{"x /* a \r b */ y", R"(ID:x@1 NEW_LINE:#\newline@13 ID:y@15 EOF:#eof-object)"},
        LexCase{"x /* a b */ y", "ID:x@1 ID:y@13 EOF:#eof-object"},
        LexCase{"/**/x", "ID:x@5 EOF:#eof-object"},
        LexCase{"/*/ x */y", "ID:y@9 EOF:#eof-object"},
        // Unterminated: the "/" is the operator.
        LexCase{"/* a", R"(/:"/"@1 *:"*"@2 ID:a@4 EOF:#eof-object)"},
        LexCase{"/*/", R"(/:"/"@1 *:"*"@2 /:"/"@3 EOF:#eof-object)"}));

// A number takes the longest text that is complete. "1e+" has no exponent digits, so it falls back
// to "1" and leaves e and + as tokens. A leading zero stands alone in "012", but a fraction or
// exponent makes the whole text one number, as in "09.5".
INSTANTIATE_TEST_SUITE_P(
    Numbers, LexTable,
    testing::Values(LexCase{"012", R"(NUMBER:"0"@1 NUMBER:"12"@3 EOF:#eof-object)"},
                    LexCase{"00", R"(NUMBER:"0"@1 NUMBER:"0"@2 EOF:#eof-object)"},
                    LexCase{"09.5 007e1", R"(NUMBER:"09.5"@4 NUMBER:"007e1"@10 EOF:#eof-object)"},
                    LexCase{"0x", R"(NUMBER:"0"@1 ID:x@2 EOF:#eof-object)"},
                    LexCase{"0x1F 0Xab", R"(NUMBER:"0x1F"@4 NUMBER:"0Xab"@9 EOF:#eof-object)"},
                    LexCase{"1e", R"(NUMBER:"1"@1 ID:e@2 EOF:#eof-object)"},
                    LexCase{"1e+", R"(NUMBER:"1"@1 ID:e@2 +:"+"@3 EOF:#eof-object)"},
                    LexCase{"1e+5 2E-3 3e4", R"(NUMBER:"1e+5"@4 NUMBER:"2E-3"@9 NUMBER:"3e4"@13 EOF:#eof-object)"},
                    LexCase{"5. .5 1.e5", R"(NUMBER:"5."@2 NUMBER:".5"@5 NUMBER:"1.e5"@10 EOF:#eof-object)"},
                    LexCase{".", R"(DOT:#\.@1 EOF:#eof-object)"},
                    LexCase{".e5", R"(DOT:#\.@1 ID:e5@3 EOF:#eof-object)"},
                    LexCase{"1.2.3", R"(NUMBER:"1.2"@3 NUMBER:".3"@5 EOF:#eof-object)"},
                    LexCase{"123abc", R"(NUMBER:"123"@3 ID:abc@6 EOF:#eof-object)"}));

// The value of a STRING is its source text, with quotes and escapes left undecoded. A bare CR may
// stand inside a string, but a line feed may not, even after a backslash. Words match by exact
// case, so If and NULL are plain identifiers.
INSTANTIATE_TEST_SUITE_P(
    StringsAndWords, LexTable,
    testing::Values(
        LexCase{R"('a\'b')", R"(STRING:"'a\\'b'"@6 EOF:#eof-object)"},
        LexCase{"\"it's\" 'say \"x\"'", R"(STRING:"\"it's\""@6 STRING:"'say \"x\"'"@16 EOF:#eof-object)"},
        LexCase{"'a\rb' 'c\\\rd'", R"(STRING:"'a\rb'"@5 STRING:"'c\\\rd'"@12 EOF:#eof-object)"},
        // No closing quote on the line: an ERROR with the quote, then on.
        LexCase{"\"abc", R"(ERROR:#\"@1 ID:abc@4 EOF:#eof-object)"},
        LexCase{"'a\\\nb'", R"(ERROR:#\'@1 ID:a@2 ERROR:#\\@3 NEW_LINE:#\newline@4 ID:b@5 ERROR:#\'@6 EOF:#eof-object)"},
        LexCase{"'a\nb'", R"(ERROR:#\'@1 ID:a@2 NEW_LINE:#\newline@3 ID:b@4 ERROR:#\'@5 EOF:#eof-object)"},
        LexCase{"$a _b9 iffy If NULL", "ID:$a@2 ID:_b9@6 ID:iffy@11 ID:If@14 ID:NULL@19 EOF:#eof-object"},
        LexCase{"if as is use namespace goto debugger",
                "if:if@2 as:as@5 is:is@8 use:use@12 namespace:namespace@22 goto:goto@27 debugger:debugger@36 "
                "EOF:#eof-object"},
        LexCase{"# @ ` \x7f \x80\xff", R"(ERROR:#\#@1 ERROR:#\@@3 ERROR:#\`@5 ERROR:#\x7f@7 ERROR:#\x80@9 )"
                                      R"(ERROR:#\xff@10 EOF:#eof-object)"}));

TEST(Lexer, NulIsAPragmaToken) {
  EXPECT_EQ(lex(std::string("ab\0c", 4)), "ID:ab@2 PRAGMA:#unspecified@3 ID:c@4 EOF:#eof-object");
  // Inside strings and comments any byte is accepted.
  EXPECT_EQ(lex(std::string("'\0\x80' /*\0*/", 10)), "STRING:\"'\\x00\x80'\"@4 EOF:#eof-object");
}

TEST(Lexer, EofRepeatsAndHasNoLocation) {
  InputPort* in = string_port("x");
  EXPECT_EQ(token_grammar(in).kind, TokKind::Id);
  for (int i = 0; i < 3; ++i) {
    Token t = token_grammar(in);
    EXPECT_EQ(t.kind, TokKind::Eof);
    EXPECT_TRUE(token_location(t).is_false());
  }
  // Repeated reads at the end leave the port where it was, after its one character.
  EXPECT_EQ(in->pos, 1u);
}

TEST(Lexer, LocationIsNameAndPositionAfterToken) {
  InputPort* in = string_port("  foo");
  Token t = token_grammar(in);
  // Two blanks and three letters put the end of the token at 5. The port stands at that same place
  // after the read, so the_coord gives an equal location.
  EXPECT_EQ(write_value(token_location(t)), "(at \"test.js\" 5)");
  EXPECT_EQ(write_value(the_coord(in)), "(at \"test.js\" 5)");
}

TEST(Lexer, ClosedPortRaises) {
  InputPort* in = string_port("x");
  close_input_port(in);
  // Both readers must refuse a closed port with the same error, whose object is the port itself.
  for (auto grammar : {token_grammar, regexp_grammar}) {
    std::optional<Error> e = error_from([&] { grammar(in); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->proc_name(), "regular-grammar");
    EXPECT_EQ(e->message, "Can't read on a closed input port");
    EXPECT_EQ(e->obj, Value(in));
  }
}

TEST(Lexer, ReservedWordsAreMarkedOnTheirSymbols) {
  Symbol* reserved = intern("reserved");
  Symbol* future = intern("future-reserved");
  int n_reserved = 0, n_future = 0;
  // Walks the token table and requires three sources to agree for each kind: the class in the
  // table, the properties on the interned symbol, and JS_reserved_id_p, which must hold for
  // reserved and future words alike.
  for (const TokInfo& info : kTokInfo) {
    Symbol* s = intern(info.kind);
    bool r = getprop(s, reserved).is_true(), f = getprop(s, future).is_true();
    EXPECT_EQ(r, info.cls == TokClass::Reserved) << info.kind;
    EXPECT_EQ(f, info.cls == TokClass::Future) << info.kind;
    n_reserved += r;
    n_future += f;
    EXPECT_EQ(JS_reserved_id_p(info.kind), r || f) << info.kind;
  }
  // These totals catch a word added to, dropped from or moved between the classes, which the loop
  // above would accept as long as table and marks still agree.
  EXPECT_EQ(n_reserved, 40);
  EXPECT_EQ(n_future, 13);
  // ID and OR are names of token kinds, not words of the language, so the predicate must refuse
  // them; the empty string must be refused as well.
  for (const char* w : {"undefined", "If", "let", "yield", "ID", "OR", "+", ""}) EXPECT_FALSE(JS_reserved_id_p(w)) << w;
}

TEST(Lexer, CheckedReservedIdTestsItsArgument) {
  EXPECT_EQ(checked_JS_reserved_id_p(make_string("class")), Value::True());
  EXPECT_EQ(checked_JS_reserved_id_p(make_string("klass")), Value::False());
  // A symbol is a type error even though its name is a reserved word: the checked form takes a
  // string value.
  std::optional<Error> e = error_from([] { checked_JS_reserved_id_p(intern("class")); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->proc_name(), "_JS-reserved-id?");
  EXPECT_EQ(e->expected, "bstring");
}

TEST(Lexer, OperatorSymbolsMapBackToTextAndLevel) {
  TokKind k;
  // ASSERT leaves the test on failure, so k is not read before a successful lookup has set it.
  ASSERT_TRUE(token_kind_of_symbol(intern("OR"), &k));
  EXPECT_EQ(token_text(k), "||");
  ASSERT_TRUE(token_kind_of_symbol(intern("BIT_OR"), &k));
  EXPECT_EQ(token_text(k), "|");
  EXPECT_EQ(binary_prec(intern("OR")), Prec::LogicalOr);
  EXPECT_EQ(binary_prec(intern("BIT_OR")), Prec::BitOr);
  EXPECT_EQ(binary_prec(intern("instanceof")), Prec::Relational);
  EXPECT_EQ(binary_prec(intern("in")), Prec::Relational);
  EXPECT_EQ(binary_prec(intern(">>>")), Prec::Shift);
  EXPECT_EQ(binary_prec(intern("%")), Prec::Multiplicative);
  // Assignment has no binary level and gives Prec::None, the same answer as for the unknown symbol
  // zz.
  EXPECT_EQ(binary_prec(intern("=")), Prec::None);
  EXPECT_EQ(binary_prec(intern("zz")), Prec::None);
}

// ---- the regular-expression reader -----------------------------------------

// The reader's result on `rest`, then what the tokenizer reads after it.
std::string regexp(std::string_view rest) {
  // The text starts after the opening slash, the point at which the reader takes over from the
  // tokenizer. Its result has no location, so render adds no position to it.
  InputPort* in = string_port(rest);
  Token t = regexp_grammar(in);
  EXPECT_FALSE(t.has_location);
  std::string s = render(t) + " then ";
  return s + render(token_grammar(in));
}

// The first unescaped slash ends the literal, even inside brackets: "[/]/" stops after "[/" and
// leaves the bracket at 3. Letters directly after the slash are taken as flags without a check,
// which is why "a/instanceof" is one token.
TEST(RegexpGrammar, Results) {
  EXPECT_EQ(regexp("abc/gi;"), R"(RegExp:"abc/gi" then SEMICOLON:#\;@7)");
  EXPECT_EQ(regexp("a\\/b/"), R"(RegExp:"a\\/b/" then EOF:#eof-object)");
  EXPECT_EQ(regexp("[/]/"), R"(RegExp:"[/" then RBRACKET:#\]@3)");
  EXPECT_EQ(regexp("a/instanceof b"), R"(RegExp:"a/instanceof" then ID:b@14)");
  EXPECT_EQ(regexp("a/g "), R"(RegExp:"a/g" then EOF:#eof-object)");
  EXPECT_EQ(regexp("/"), R"(RegExp:"/" then EOF:#eof-object)");
  EXPECT_EQ(regexp("a // b/"), R"(RegExp:"a /" then /:"/"@4)");
  EXPECT_EQ(regexp(std::string("\0\x80/", 3)), "RegExp:\"\\x00\x80/\" then EOF:#eof-object");
}

// When no closing slash is found on the line, the reader gives back all but the first character:
// "abc" yields an error for a, and the tokenizer goes on with bc, ending at 3. Empty input gives
// EOF instead of an error.
TEST(RegexpGrammar, FailuresConsumeOneCharacter) {
  EXPECT_EQ(regexp("abc\n"), R"(ERROR:#\a then ID:bc@3)");
  EXPECT_EQ(regexp("abc"), R"(ERROR:#\a then ID:bc@3)");
  EXPECT_EQ(regexp("\n"), R"(ERROR:#\newline then EOF:#eof-object)");
  EXPECT_EQ(regexp("\\\n/"), R"(ERROR:#\\ then NEW_LINE:#\newline@2)");
  EXPECT_EQ(regexp(""), "EOF:#eof-object then EOF:#eof-object");
}

}  // namespace
}  // namespace tarnwick::test
