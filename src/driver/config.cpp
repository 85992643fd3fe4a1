/*
 * Holds one current table per thread, as an arena object or as whatever value the caller
 * installed; config_init_x must run on a thread before config or config_set_x, because both cast
 * the current value to a table first.
 */
#include "driver/config.h"

#include <cstdint>
#include <unordered_map>

#include "core/arena.h"

namespace tarnwick {

namespace {

// Keys are compared by identity, as symbols are interned.
struct ConfigTable : StructObj {
  static const StructType type;
  std::unordered_map<uintptr_t, Value> entries;
  ConfigTable() : StructObj(&type) {}
};

const StructType ConfigTable::type{"config"};

thread_local Value current_table = Value::False();

}  // namespace

void config_init() {}

void config_init_x(Value table) {
  current_table = table.is_false() ? Value(arena_new<ConfigTable>()) : table;
}

Value config(Value key) {
  ConfigTable* t = struct_cast<ConfigTable>("config", current_table);
  auto it = t->entries.find(key.bits());
  // A key stored with false reads the same as a missing one.
  return it == t->entries.end() ? Value::False() : it->second;
}

void config_set_x(Value key, Value value) {
  struct_cast<ConfigTable>("config-set!", current_table)->entries[key.bits()] = value;
}

}  // namespace tarnwick
