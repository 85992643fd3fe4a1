// Helpers for the lexer and parser tests, beside the shared ones
// (test_support.h: parsing a text, s-expressions, errors).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "parser/js_lexer.h"
#include "parser/js_parser.h"
#include "test_support.h"

namespace tarnwick::test {

// The error that parsing `text` raises, or nullopt.
inline std::optional<Error> parse_error(std::string_view text) {
  return error_from([&] { parse_text(text); });
}

}  // namespace tarnwick::test
