// The node class registry: one descriptor per class, registered once at
// start-up by the module that declares it (js-nodes: 55 classes,
// js-nodes-extra: 8), every class after its superclass.  Descriptors hold
// what generic code needs to know of a class without naming it: its name,
// superclass, fields (with their declared types and whether the walks
// visit them) and the checked forms of its operations as procedure values.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ast/nodes.h"
#include "core/value.h"

namespace tarnwick {

enum class FieldKind : uint8_t { NODE, LIST, SYMBOL, STRING, INT, ANY };

struct FieldDesc {
  Symbol* name;             // "var-decl"
  std::string_view cname;   // the same name as text
  FieldKind kind;
  ClassId node_class;       // for NODE fields: the class a value must belong to
  bool child;               // handed to the walks' visiting procedure
  ClassId owner;            // the class that declares the field
  Value (*get)(const Node*);      // direct read
  void (*set)(Node*, Value);      // direct write, nothing tested
  Procedure* getter = nullptr;    // _X-f
  Procedure* setter = nullptr;    // _X-f-set!
  // Where the field lies in its node.  A NODE, LIST or ANY field (every
  // child is one) is one word that holds exactly the bits of its Value:
  // the walks read and write children through these.
  uint32_t offset = 0;
  Value word(const Node* n) const {
    Value v;
    std::memcpy(&v, reinterpret_cast<const char*>(n) + offset, sizeof v);
    return v;
  }
  void set_word(Node* n, Value v) const { std::memcpy(reinterpret_cast<char*>(n) + offset, &v, sizeof v); }
};

enum class Module : uint8_t { js_nodes, js_nodes_extra };

struct ClassDesc {
  ClassId id;
  Symbol* name;
  std::string_view cname;
  const ClassDesc* super;          // null for Node
  bool abstract;
  Module module;
  Procedure* creator = nullptr;    // _make-X (raises for the abstract classes)
  Procedure* allocator = nullptr;  // %allocate-X (raises for the abstract classes)
  Procedure* nil_builder = nullptr;  // X-nil
  Procedure* predicate = nullptr;  // X?
  Procedure* filler = nullptr;     // _fill-X!, held here though nothing calls it
  std::vector<const FieldDesc*> own_fields;
  std::vector<const FieldDesc*> all_fields;  // constructor order, inherited first
  std::vector<const FieldDesc*> children;    // the fields the walks visit, in order
  Node* (*alloc)();                // %allocate-X without the abstract check
  Node* nil_cache = nullptr;
  bool registered = false;
};

// Start-up of the two declaring modules, js_nodes first; the start-up
// list (driver/startup.cpp) runs each once.
void js_nodes_object_init();
void js_nodes_extra_object_init();

const ClassDesc& class_desc(ClassId c);
inline const ClassDesc& class_desc(const Node* n) { return class_desc(n->cls); }
// The registered classes, in registration order.
const std::vector<const ClassDesc*>& class_registry();

// The unchecked operations shared by all classes.
Node* allocate_node(ClassId c);        // fields unset
Node* fill_node_x(Node* n, const Value* vals);  // fill-X!: all fields in order; returns n

// Tests `v` against a field's declared type, raising the type error in
// the name of `who` (the expected type as error messages spell it).
void check_field_value(const char* who, const FieldDesc& f, Value v);
std::string_view expected_type_name(const FieldDesc& f);

}  // namespace tarnwick
