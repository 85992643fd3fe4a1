// The names the compiled program uses for itself (passes/output_names.def):
// the fixed ones as symbols, the letters of the drawn ones, and the test
// that tells a source name that would be the same variable in the output.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/symbol.h"

namespace tarnwick {

enum class OutputName : uint8_t {
#define TW_FIXED_NAME(Cpp, Text) Cpp,
#include "passes/output_names.def"
};

// The symbol of a fixed name.
Symbol* output_name(OutputName name);

// The letter of each form of drawn names: gen_letter::var is 'v'.
namespace gen_letter {
#define TW_GENERATED_NAME(Cpp, Letter, Slots) inline constexpr char Cpp = Letter;
#include "passes/output_names.def"
}  // namespace gen_letter

// Whether a source name is one the output uses: a fixed name or one shaped
// like a drawn name, and for a name declared inside a function also a name
// the output relies on there.
bool output_name_p(std::string_view name, bool declared_in_function);

}  // namespace tarnwick
