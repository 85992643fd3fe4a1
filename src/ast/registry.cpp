/*
 * Turns the class and field lists of nodes.def into descriptors that generic code reads instead of
 * naming node classes. Two constant tables expanded from those lists feed the Descriptors
 * constructor, which runs once, at the first call to descriptors(), and also makes the procedure
 * values and the hooks that print nodes. Registration comes later and separately: each module's
 * init function adds its classes to the registry list. The proc_ functions find their descriptor
 * through the procedure's data pointer and check their arguments before calling the field setters,
 * which check nothing themselves.
 */
#include "ast/registry.h"

#include <array>
#include <string>

#include "core/error.h"
#include "core/list.h"

namespace tarnwick {

namespace {

// A null pointer field reads as the unset value, so generic code can tell a field that was never
// filled from one holding an object.
Value box(Node* p) { return p ? Value(p) : Value::Unset(); }
Value box(Symbol* p) { return p ? Value(p) : Value::Unset(); }
Value box(BString* p) { return p ? Value(p) : Value::Unset(); }
Value box(long n) { return Value::fixnum(n); }
Value box(Value v) { return v; }
// A value of the wrong kind is not reported here: it is stored as null, or as 0 in an integer
// field. Callers that want a type error must run check_field_value first.
void unbox(Value v, Node*& f) { f = v.is_node() ? v.as_node() : nullptr; }
void unbox(Value v, Symbol*& f) { f = v.is_symbol() ? v.as_symbol() : nullptr; }
void unbox(Value v, BString*& f) { f = v.is_string() ? v.as_string() : nullptr; }
void unbox(Value v, long& f) { f = v.is_int() ? v.as_int() : 0; }
void unbox(Value v, Value& f) { f = v; }

struct FieldRow {
  ClassId owner;
  const char* name;
  FieldKind kind;
  ClassId node_class;
  bool child;
  Value (*get)(const Node*);
  void (*set)(Node*, Value);
  uint32_t (*offset)();
};

// The word fields (NODE, LIST, ANY) must hold their Value's bits.
static_assert(sizeof(Node*) == sizeof(Value) && sizeof(Value) == sizeof(uintptr_t));

// Each offset is measured from the Node base of a probe object, because FieldDesc::word and
// set_word add it to a Node pointer.
const FieldRow kFieldRows[] = {
#define TW_FIELD(Cpp, Field, Name, Kind, FieldClass, Child)                                     \
  {ClassId::Cpp,                                                                                \
   Name,                                                                                        \
   FieldKind::Kind,                                                                             \
   ClassId::FieldClass,                                                                         \
   (Child) != 0,                                                                                \
   [](const Node* n) -> Value { return box(static_cast<const Cpp*>(n)->Field); },              \
   [](Node* n, Value v) { unbox(v, static_cast<Cpp*>(n)->Field); },                            \
   []() -> uint32_t {                                                                           \
     static const Cpp probe;                                                                    \
     return static_cast<uint32_t>(reinterpret_cast<const char*>(&probe.Field) -                 \
                                  reinterpret_cast<const char*>(static_cast<const Node*>(&probe))); \
   }},
#include "ast/nodes.def"
};

struct ClassRow {
  ClassId id;
  const char* name;
  ClassId super;
  bool abstract;
  Module module;
  Node* (*alloc)();
};

// The macro parameter is spelled Module_ because one called Module would also replace the enum's
// name in front of the colons. Node's superclass id comes out as kCount, which the Descriptors
// constructor turns into a null super.
const ClassRow kClassRows[] = {
#define TW_CLASS(Cpp, Name, Super, Abstract, Module_)                                         \
  {ClassId::Cpp, Name, Super::class_id, (Abstract) != 0, Module::Module_,                      \
   []() -> Node* { return arena_new<Cpp>(); }},
#include "ast/nodes.def"
};

// Gives characters that outlive the temporary std::string a procedure name is put together in.
const char* persistent(const std::string& s) { return make_string(s)->chars; }

// The data pointer carries no type, so each procedure must be made with the descriptor its
// function expects: a ClassDesc for the class operations, a FieldDesc for getters and setters.
const ClassDesc& desc_of(const Procedure* self) { return *static_cast<const ClassDesc*>(self->data); }
const FieldDesc& field_of(const Procedure* self) { return *static_cast<const FieldDesc*>(self->data); }

void check_node_class(const char* who, const ClassDesc& d, Value v) {
  if (!is_a(v, d.id)) type_error(who, d.cname, v);
}

Value proc_make(Procedure* self, const Value* a, int n) {
  const ClassDesc& d = desc_of(self);
  if (d.abstract) raise(Value(d.name), "Can't make instance of abstract classes", d.name);
  // Arguments are checked from last to first, so when several are wrong the last one is reported.
  // All checks come before the allocation. Abstract classes accept any number of arguments and
  // must therefore be turned away before this loop indexes all_fields by n.
  for (int i = n - 1; i >= 0; --i) check_field_value(self->name, *d.all_fields[i], a[i]);
  Node* node = d.alloc();
  for (int i = 0; i < n; ++i) d.all_fields[i]->set(node, a[i]);
  return node;
}

Value proc_allocate(Procedure* self, const Value*, int) {
  const ClassDesc& d = desc_of(self);
  if (d.abstract) raise(self->name, "Can't allocate instance of abstract classes", d.name);
  return d.alloc();
}

Value proc_nil(Procedure* self, const Value*, int) { return default_instance(desc_of(self).id); }

Value proc_predicate(Procedure* self, const Value* a, int) { return Value::boolean(is_a(a[0], desc_of(self).id)); }

Value proc_fill(Procedure* self, const Value* a, int n) {
  const ClassDesc& d = desc_of(self);
  check_node_class(self->name, d, a[0]);
  // The node itself is a[0], so the value for field 0 is a[1]. No field is written until all these
  // checks have passed.
  for (int i = 1; i < n; ++i) check_field_value(self->name, *d.all_fields[i - 1], a[i]);
  return fill_node_x(a[0].as_node(), a + 1);
}

Value proc_get(Procedure* self, const Value* a, int) {
  const FieldDesc& f = field_of(self);
  // The test is against the class that declares the field, so one getter serves that class and its
  // subclasses.
  check_node_class(self->name, class_desc(f.owner), a[0]);
  return f.get(a[0].as_node());
}

Value proc_set(Procedure* self, const Value* a, int) {
  const FieldDesc& f = field_of(self);
  check_node_class(self->name, class_desc(f.owner), a[0]);
  check_field_value(self->name, f, a[1]);
  f.set(a[0].as_node(), a[1]);
  return Value::Unspec();
}

// Classes, fields and procedures point into these two arrays, so the arrays have a fixed size and
// the object must stay where it was built.
struct Descriptors {
  std::array<ClassDesc, kNumClasses> classes;
  std::array<FieldDesc, std::size(kFieldRows)> fields;
  std::vector<const ClassDesc*> registry;

  Descriptors() {
    // Fields come first because the class loop stores pointers to them and reads their owner and
    // child flags.
    for (size_t i = 0; i < std::size(kFieldRows); ++i) {
      const FieldRow& s = kFieldRows[i];
      fields[i] = FieldDesc{intern(s.name), s.name, s.kind, s.node_class, s.child, s.owner, s.get, s.set};
      fields[i].offset = s.offset();
    }
    for (const ClassRow& s : kClassRows) {
      ClassDesc& d = classes[static_cast<int>(s.id)];
      d.id = s.id;
      d.name = intern(s.name);
      d.cname = s.name;
      d.super = s.super == ClassId::kCount ? nullptr : &classes[static_cast<int>(s.super)];
      d.abstract = s.abstract;
      d.module = s.module;
      d.alloc = s.alloc;
      for (FieldDesc& f : fields)
        if (f.owner == s.id) d.own_fields.push_back(&f);
      // Rows come superclass first, so the superclass is complete here.
      if (d.super) d.all_fields = d.super->all_fields;
      // This gives the order in which the make_X functions take their arguments. A class with one
      // inherited and two own fields has them at 0, 1 and 2; its creator then takes 3 arguments
      // and its filler 4, the node included.
      d.all_fields.insert(d.all_fields.end(), d.own_fields.begin(), d.own_fields.end());
      for (const FieldDesc* f : d.all_fields)
        if (f->child) d.children.push_back(f);

      std::string n(s.name);
      int nf = static_cast<int>(d.all_fields.size());
      d.creator = make_procedure(d.abstract ? persistent(n) : persistent("_make-" + n), d.abstract ? -1 : nf,
                                 proc_make, &d);
      // The abstract classes' creator and allocator raise whatever they are given.
      d.allocator = make_procedure(persistent("%allocate-" + n), d.abstract ? -1 : 0, proc_allocate, &d);
      d.nil_builder = make_procedure(persistent(n + "-nil"), 0, proc_nil, &d);
      d.predicate = make_procedure(persistent(n + "?"), 1, proc_predicate, &d);
      d.filler = make_procedure(persistent("_fill-" + n + "!"), 1 + nf, proc_fill, &d);
      for (const FieldDesc* cf : d.own_fields) {
        // The cast is allowed because the pointer leads into the non-const fields array. A field
        // is among the own fields of one class only, so its accessors are made once, under the
        // declaring class's name.
        auto* f = const_cast<FieldDesc*>(cf);
        std::string base = "_" + n + "-" + std::string(f->cname);
        f->getter = make_procedure(persistent(base), 1, proc_get, f);
        f->setter = make_procedure(persistent(base + "-set!"), 2, proc_set, f);
      }
    }
    // Through these hooks core/error.cpp prints nodes without knowing the tree's headers. They
    // call class_desc, which needs the finished static, so nothing may print a node while this
    // constructor runs.
    node_introspection.class_name = [](const Node* n) { return class_desc(n).cname; };
    node_introspection.field_count = [](const Node* n) { return static_cast<int>(class_desc(n).all_fields.size()); };
    node_introspection.field_name = [](const Node* n, int i) { return class_desc(n).all_fields[i]->cname; };
    node_introspection.field_value = [](const Node* n, int i) { return class_desc(n).all_fields[i]->get(n); };
  }

  // Only the registry list, the flag and the cached default instance change here; the descriptors
  // are already complete. A second call for the same module would list its classes twice.
  void register_module(Module m) {
    for (ClassDesc& d : classes) {
      if (d.module != m) continue;
      d.registered = true;
      d.nil_cache = nullptr;
      registry.push_back(&d);
    }
  }
};

Descriptors& descriptors() {
  static Descriptors* d = new Descriptors();  // lives until exit
  return *d;
}

}  // namespace

void js_nodes_object_init() {
  descriptors().register_module(Module::js_nodes);
}

void js_nodes_extra_object_init() {
  descriptors().register_module(Module::js_nodes_extra);
}

const ClassDesc& class_desc(ClassId c) { return descriptors().classes[static_cast<int>(c)]; }

// Empty until the init functions have run, although class_desc already answers for every class.
const std::vector<const ClassDesc*>& class_registry() { return descriptors().registry; }

Symbol* class_name(ClassId c) { return class_desc(c).name; }
std::string_view class_name_view(ClassId c) { return class_desc(c).cname; }

Node* allocate_node(ClassId c) { return class_desc(c).alloc(); }

// Reads as many values as the node's own class has fields, inherited ones included, and tests none
// of them.
Node* fill_node_x(Node* n, const Value* vals) {
  const ClassDesc& d = class_desc(n);
  for (size_t i = 0; i < d.all_fields.size(); ++i) d.all_fields[i]->set(n, vals[i]);
  return n;
}

// Builds the shared instance on first request and hands out the same node afterwards, so a change
// made to it shows wherever it is used. It calls alloc directly, so abstract classes get an
// instance too.
Node* default_instance(ClassId c) {
  ClassDesc& d = descriptors().classes[static_cast<int>(c)];
  if (d.nil_cache == nullptr) {
    Node* n = d.alloc();
    d.nil_cache = n;  // cached before its fields are computed
    for (const FieldDesc* f : d.all_fields) {
      Value v;
      switch (f->kind) {
        // If the declared class leads back to one still being filled, the recursion finds that
        // node in the cache and stops, and the default instance ends up referring to itself.
        case FieldKind::NODE: v = default_instance(f->node_class); break;
        case FieldKind::LIST: v = Value::Nil(); break;
        case FieldKind::SYMBOL: v = intern("_"); break;
        case FieldKind::STRING: v = make_string(""); break;
        case FieldKind::INT: v = Value::fixnum(0); break;
        case FieldKind::ANY: v = Value::Unspec(); break;
      }
      f->set(n, v);
    }
  }
  if (!node_is_a(d.nil_cache, c)) type_error(d.nil_builder->name, d.cname, d.nil_cache);
  return d.nil_cache;
}

std::string_view expected_type_name(const FieldDesc& f) {
  switch (f.kind) {
    case FieldKind::NODE: return class_desc(f.node_class).cname;
    case FieldKind::LIST: return "pair-nil";
    case FieldKind::SYMBOL: return "symbol";
    case FieldKind::STRING: return "bstring";
    case FieldKind::INT: return "bint";
    case FieldKind::ANY: return "obj";
  }
  return "obj";
}

void check_field_value(const char* who, const FieldDesc& f, Value v) {
  bool ok = true;
  switch (f.kind) {
    // Subclasses of the declared class pass too. Only this case reads node_class.
    case FieldKind::NODE: ok = is_a(v, f.node_class); break;
    case FieldKind::LIST: ok = v.is_list(); break;
    case FieldKind::SYMBOL: ok = v.is_symbol(); break;
    case FieldKind::STRING: ok = v.is_string(); break;
    case FieldKind::INT: ok = v.is_int(); break;
    case FieldKind::ANY: break;
  }
  if (!ok) type_error(who, expected_type_name(f), v);
}

NodeOrigin node_origin;

void node_cast_error(const char* who, ClassId expected, Value v) { type_error(who, class_name_view(expected), v); }

// The position comes from the node but the input's name from node_origin as it stands at the time
// of the call. A node with position 12 while the name is "a.js" gives (at "a.js" 12).
Value node_location(const Node* n) {
  if (n->pos == 0 || !node_origin.input.is_obj()) return Value::False();
  return make_location(node_origin.input, n->pos);
}

}  // namespace tarnwick
