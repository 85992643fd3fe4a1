/*
 * Cuts the bytes of an input port into JavaScript tokens, one per call, each scan starting at the
 * port's position and leaving it just past what it took. The start-up must run first: it fills the
 * symbol, operator and reserved-word tables that the scan looks up. Regular expressions have a
 * separate entry, because the main one reads a "/" outside a comment as an operator, so the caller
 * has to decide which is meant. A token keeps its kind and end; the value of an operator or
 * keyword is derived from the kind only when asked for.
 */
#include "parser/js_lexer.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/error.h"
#include "core/list.h"
#include "core/symbol.h"

namespace tarnwick {

namespace {

// ---- character classes --------------------------------------------------
enum : uint8_t {
  kBlank = 1,      // space, tab, vertical tab, form feed
  kBreak = 2,      // LF, CR
  kDigit = 4,
  kHex = 8,
  kIdStart = 16,   // A-Z a-z $ _
  kIdPart = 32,    // an identifier start or a digit
};

// Built at compile time. Bytes from 128 up keep class 0, so they neither start nor continue an
// identifier.
struct CharTable {
  uint8_t cls[256] = {};
  constexpr CharTable() {
    cls[static_cast<unsigned char>(' ')] = kBlank;
    cls[9] = cls[11] = cls[12] = kBlank;
    cls[10] = cls[13] = kBreak;
    for (int c = '0'; c <= '9'; ++c) cls[c] = kDigit | kHex | kIdPart;
    for (int c = 'a'; c <= 'z'; ++c) cls[c] = kIdStart | kIdPart;
    for (int c = 'A'; c <= 'Z'; ++c) cls[c] = kIdStart | kIdPart;
    // The letters a-f and A-F already have their identifier classes from the loops above; "|="
    // adds the hex class without losing those.
    for (int c = 'a'; c <= 'f'; ++c) cls[c] |= kHex;
    for (int c = 'A'; c <= 'F'; ++c) cls[c] |= kHex;
    cls[static_cast<unsigned char>('$')] = kIdStart | kIdPart;
    cls[static_cast<unsigned char>('_')] = kIdStart | kIdPart;
  }
};
constexpr CharTable kChars{};

inline bool has(unsigned char c, uint8_t k) { return (kChars.cls[c] & k) != 0; }

// ---- start-up state -------------------------------------------------------
bool future_reserved_flag = false;
Symbol* sym_reserved = nullptr;
Symbol* sym_future_reserved = nullptr;
Symbol* kind_symbols[kNumTokKinds] = {};
BString* shared_values[kNumTokKinds] = {};
std::unordered_map<const Symbol*, TokKind> kind_of_symbol;

// Operator and punctuator kinds by first character, longest text first.
std::vector<TokKind> ops_by_first[256];

// The marks sit on the symbols' property lists, so the test is meaningful only for interned
// symbols and after js_lexer_init has set both keys.
bool word_is_reserved(const Symbol* s) {
  if (getprop(s, sym_reserved).truthy()) return true;
  return future_reserved_flag && getprop(s, sym_future_reserved).truthy();
}

[[noreturn]] void closed_port(InputPort* in) {
  raise("regular-grammar", "Can't read on a closed input port", in);
}

Token make_token(InputPort* in, TokKind k, size_t end, Value v = Value()) {
  Token t;
  t.kind = k;
  t.has_location = true;
  t.end = end;
  t.port = in;
  t.value = v;
  in->pos = end;
  return t;
}

// The first "*/" at or after `from`, or npos.  Input made of many "/*"
// without a closing "*/" would otherwise be searched once per "/".
size_t find_comment_end(InputPort* in, size_t from) {
  static thread_local const InputPort* memo_port = nullptr;
  static thread_local size_t memo_from = 0, memo_found = 0;
  if (memo_port == in && memo_from <= from && (memo_found == std::string_view::npos || memo_found >= from))
    return memo_found;
  std::string_view text(in->buf, in->len);
  size_t found = text.find("*/", from);
  memo_port = in;
  memo_from = from;
  memo_found = found;
  return found;
}

// An optional exponent at q: e or E, an optional sign, one or more digits.
size_t scan_exponent(const unsigned char* s, size_t n, size_t q) {
  if (q < n && (s[q] == 'e' || s[q] == 'E')) {
    size_t r = q + 1;
    if (r < n && (s[r] == '+' || s[r] == '-')) ++r;
    // Without a digit the exponent is refused whole, sign included: "1e+" yields the number "1"
    // and leaves "e+" for the next tokens.
    if (r < n && has(s[r], kDigit)) {
      while (r < n && has(s[r], kDigit)) ++r;
      return r;
    }
  }
  return q;
}

// The end of the longest number literal at p, or p when there is none.
size_t scan_number(const unsigned char* s, size_t n, size_t p) {
  // A lone "." returns p, which sends the caller on to the operators.
  if (s[p] == '.') {
    if (p + 1 < n && has(s[p + 1], kDigit)) {
      size_t q = p + 1;
      while (q < n && has(s[q], kDigit)) ++q;
      return scan_exponent(s, n, q);
    }
    return p;
  }
  size_t q = p;
  while (q < n && has(s[q], kDigit)) ++q;
  // A leading zero stops a plain integer after one digit, so "012" gives "0" and then "12". The
  // digits up to q still count if a fraction or exponent follows: "012.5" is one number.
  size_t best = s[p] == '0' ? p + 1 : q;  // "0", or a decimal integer
  if (s[p] == '0' && p + 2 < n && (s[p + 1] == 'x' || s[p + 1] == 'X') && has(s[p + 2], kHex)) {
    size_t r = p + 2;
    while (r < n && has(s[r], kHex)) ++r;
    if (r > best) best = r;
  }
  if (q < n && s[q] == '.') {
    size_t r = q + 1;
    while (r < n && has(s[r], kDigit)) ++r;
    r = scan_exponent(s, n, r);
    if (r > best) best = r;
  } else {
    size_t r = scan_exponent(s, n, q);
    // The test r > q asks whether there was an exponent at all. Without it, "012" would have r at
    // 3 against a best of 1 and be taken whole.
    if (r > q && r > best) best = r;
  }
  return best;
}

// The end of a complete string literal opened by the quote at p, or p.
size_t scan_string(const unsigned char* s, size_t n, size_t p) {
  unsigned char quote = s[p];
  size_t q = p + 1;
  while (q < n) {
    unsigned char c = s[q];
    if (c == quote) return q + 1;
    if (c == '\n') return p;
    if (c == '\\') {
      // A backslash takes the next byte with it, so an escaped quote does not close the string.
      // One before a line feed or at the end of input makes the literal incomplete.
      if (q + 1 >= n || s[q + 1] == '\n') return p;
      q += 2;
    } else {
      ++q;
    }
  }
  return p;
}

}  // namespace

void js_lexer_init() {
  future_reserved_flag = true;
  sym_reserved = intern("reserved");
  sym_future_reserved = intern("future-reserved");
  for (int i = 0; i < kNumTokKinds; ++i) {
    const TokInfo& info = kTokInfo[i];
    auto k = static_cast<TokKind>(i);
    Symbol* s = intern(info.kind);
    kind_symbols[i] = s;
    // The kind's number is its index in kTokInfo, so enum and table must keep the same order.
    // Should two kinds share a name, emplace keeps the first.
    kind_of_symbol.emplace(s, k);
    if (info.cls == TokClass::Reserved) putprop(s, sym_reserved, Value::True());
    if (info.cls == TokClass::Future) putprop(s, sym_future_reserved, Value::True());
    if (info.cls == TokClass::SharedOp) shared_values[i] = make_string(info.text);
    bool is_operator = info.cls == TokClass::Punct || info.cls == TokClass::SharedOp || info.cls == TokClass::Op;
    if (is_operator) ops_by_first[static_cast<unsigned char>(info.text[0])].push_back(k);
  }
  for (auto& v : ops_by_first) {
    // token_grammar takes the first text that matches, so a "=" ahead of "==" would split the
    // longer operator in two.
    std::stable_sort(v.begin(), v.end(), [](TokKind a, TokKind b) {
      return token_text(a).size() > token_text(b).size();
    });
  }
}

Symbol* token_kind_symbol(TokKind k) { return kind_symbols[static_cast<int>(k)]; }

// Leaves *out untouched when the symbol names no kind; token_grammar relies on this for its
// default.
bool token_kind_of_symbol(const Symbol* sym, TokKind* out) {
  auto it = kind_of_symbol.find(sym);
  if (it == kind_of_symbol.end()) return false;
  *out = it->second;
  return true;
}

Prec binary_prec(const Symbol* op) {
  TokKind k;
  return token_kind_of_symbol(op, &k) ? token_binary_prec(k) : Prec::None;
}

Token token_grammar(InputPort* in) {
  if (in->closed) closed_port(in);
  const auto* s = reinterpret_cast<const unsigned char*>(in->buf);
  const size_t n = in->len;
  for (;;) {
    // Read again on each round, since skipped blanks and comments move the position and loop
    // instead of returning.
    const size_t p = in->pos;
    if (p >= n) {
      Token t;
      t.kind = TokKind::Eof;
      t.end = p;
      t.port = in;
      t.value = Value::Eof();
      return t;
    }
    const unsigned char c = s[p];
    size_t q = p;
    if (has(c, kBlank | kBreak)) {
      while (q < n && has(s[q], kBlank)) ++q;
      // Blanks before a line break, and all blanks and breaks after it, join into one NewLine
      // token: two spaces, two line feeds and a space end as a single token of five bytes.
      if (q < n && has(s[q], kBreak)) {
        ++q;
        while (q < n && has(s[q], kBlank | kBreak)) ++q;
        return make_token(in, TokKind::NewLine, q, Value::character('\n'));
      }
      in->pos = q;  // blanks: skipped
      continue;
    }
    if (c == '/' && p + 1 < n) {
      if (s[p + 1] == '/') {  // line comment, up to the line break
        q = p + 2;
        while (q < n && !has(s[q], kBreak)) ++q;
        // The line break itself stays unread, so the next round still reports it as a NewLine.
        in->pos = q;
        continue;
      }
      if (s[p + 1] == '*') {
        size_t close = find_comment_end(in, p + 2);
        if (close != std::string_view::npos) {
          size_t end = close + 2;
          // A comment that spans lines separates its neighbours like a
          // line break does.
          for (size_t i = p + 2; i < close; ++i)
            if (has(s[i], kBreak)) return make_token(in, TokKind::NewLine, end, Value::character('\n'));
          in->pos = end;
          continue;
        }
        // Unterminated: not a comment; the "/" is the operator.
      }
    }
    if (has(c, kDigit) || c == '.') {
      q = scan_number(s, n, p);
      if (q > p) return make_token(in, TokKind::Number, q, string_ref(in->buf + p, q - p));
    }
    if (c == '"' || c == '\'') {
      q = scan_string(s, n, p);
      if (q > p) return make_token(in, TokKind::String, q, string_ref(in->buf + p, q - p));
      // An incomplete string costs only its quote; the next call resumes with the byte after it.
      return make_token(in, TokKind::Error, p + 1, Value::character(c));
    }
    if (has(c, kIdStart)) {
      q = p + 1;
      while (q < n && has(s[q], kIdPart)) ++q;
      Symbol* sym = intern(std::string_view(in->buf + p, q - p));
      // Reservedness is tested before the kind is looked up, because the map holds the names of
      // all kinds: an identifier that happens to be spelled like an operator's kind name must stay
      // an Id.
      if (word_is_reserved(sym)) {
        TokKind k = TokKind::Id;
        token_kind_of_symbol(sym, &k);
        return make_token(in, k, q, sym);
      }
      return make_token(in, TokKind::Id, q, sym);
    }
    for (TokKind k : ops_by_first[c]) {
      std::string_view text = token_text(k);
      if (text.size() <= n - p && std::string_view(in->buf + p, text.size()) == text)
        return make_token(in, k, p + text.size());
    }
    if (c == 0) return make_token(in, TokKind::Pragma, p + 1, Value::Unspec());
    return make_token(in, TokKind::Error, p + 1, Value::character(c));
  }
}

// Expects the opening "/" to be consumed already, as the first unescaped "/" ends the body. For
// "/ab+/gi" the position is at "a" and the value is "ab+/gi", flags included.
Token regexp_grammar(InputPort* in) {
  if (in->closed) closed_port(in);
  const auto* s = reinterpret_cast<const unsigned char*>(in->buf);
  const size_t n = in->len;
  const size_t p = in->pos;
  Token t;
  t.port = in;
  if (p >= n) {
    t.kind = TokKind::Eof;
    t.end = p;
    t.value = Value::Eof();
    return t;
  }
  size_t q = p;
  while (q < n) {
    unsigned char c = s[q];
    if (c == '\\') {
      if (q + 1 < n && !has(s[q + 1], kBreak)) {
        q += 2;
        continue;
      }
      break;
    }
    if (has(c, kBreak)) break;
    if (c == '/') {
      ++q;
      while (q < n && has(s[q], kIdPart)) ++q;
      t.kind = TokKind::RegExp;
      t.end = in->pos = q;
      t.value = string_ref(in->buf + p, q - p);
      return t;
    }
    ++q;
  }
  // On failure only the first byte is consumed and reported, however far the scan got before the
  // line break or the end of input.
  t.kind = TokKind::Error;
  t.end = in->pos = p + 1;
  t.value = Value::character(s[p]);
  return t;
}

Value token_value(const Token& t) {
  const TokInfo& info = tok_info(t.kind);
  switch (info.cls) {
    case TokClass::Special: return t.value.is_unset() ? Value::Unspec() : t.value;
    case TokClass::Punct: return Value::character(static_cast<unsigned char>(info.text[0]));
    // Returns the one string made at start-up, the same object for every token of the kind,
    // whereas an Op gets a new string on each call.
    case TokClass::SharedOp: return shared_values[static_cast<int>(t.kind)];
    case TokClass::Op: return make_string(info.text);
    case TokClass::Reserved:
    case TokClass::Future: return token_kind_symbol(t.kind);
  }
  return Value::Unspec();
}

// The position given is the end of the token, not its first byte.
Value token_location(const Token& t) {
  if (!t.has_location) return Value::False();
  return make_location(t.port->name, static_cast<long>(t.end));
}

Value the_coord(InputPort* in) { return make_location(in->name, static_cast<long>(in->pos)); }

bool JS_reserved_id_p(std::string_view name) {
  // Interning gives the very symbol the start-up marked, so a name from elsewhere is judged like
  // one read from the input.
  return word_is_reserved(intern(name));
}

Value checked_JS_reserved_id_p(Value name) {
  if (!name.is_string()) type_error("_JS-reserved-id?", "bstring", name);
  return Value::boolean(JS_reserved_id_p(name.as_string()->view()));
}

}  // namespace tarnwick
