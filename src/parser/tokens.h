// Token kinds of the JavaScript lexer, generated from tokens.def.
#pragma once

#include <cstdint>
#include <string_view>

#include "parser/precedence.h"

namespace tarnwick {

struct Symbol;

enum class TokKind : uint8_t {
#define TW_TOKEN(Cpp, Kind, Text, Class, BinaryPrec) Cpp,
#include "parser/tokens.def"
  kCount
};

constexpr int kNumTokKinds = static_cast<int>(TokKind::kCount);

enum class TokClass : uint8_t { Special, Punct, SharedOp, Op, Reserved, Future };

struct TokInfo {
  std::string_view kind;  // the name of the kind's symbol
  std::string_view text;  // the source text ("" when it varies)
  TokClass cls;
  Prec binary_prec;
};

inline constexpr TokInfo kTokInfo[] = {
#define TW_TOKEN(Cpp, Kind, Text, Class, BinaryPrec) {Kind, Text, TokClass::Class, Prec::BinaryPrec},
#include "parser/tokens.def"
};
static_assert(sizeof(kTokInfo) / sizeof(kTokInfo[0]) == kNumTokKinds);

constexpr const TokInfo& tok_info(TokKind k) { return kTokInfo[static_cast<int>(k)]; }
constexpr std::string_view token_text(TokKind k) { return tok_info(k).text; }
constexpr std::string_view token_kind_name(TokKind k) { return tok_info(k).kind; }
constexpr Prec token_binary_prec(TokKind k) { return tok_info(k).binary_prec; }
constexpr bool is_reserved_kind(TokKind k) {
  return tok_info(k).cls == TokClass::Reserved || tok_info(k).cls == TokClass::Future;
}

// The symbol of a kind (`ID`, `OR`, `+=`, `if`); needs js_lexer_init().
Symbol* token_kind_symbol(TokKind k);

// The kind whose symbol is `sym`, if any.  For the printer: the op symbol
// of an operator node gives its kind and so its source text
// (token_text(kind)); `OR` gives "||", `BIT_OR` "|".
bool token_kind_of_symbol(const Symbol* sym, TokKind* out);

}  // namespace tarnwick
