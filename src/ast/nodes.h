// The syntax tree: 63 node classes in one single-inheritance hierarchy,
// all generated from nodes.def.  Nodes are plain structs with typed fields
// (a node field is a Node*, a list a Value, a symbol a Symbol*, a string a
// BString*, an integer a long, any value a Value); they carry no methods.
// Everything done with a node is done by generic operations dispatching on
// its class id.
//
// Per class X the header gives:
//   struct X                 the node type (C++ base class = superclass)
//   make_X(f1, ..., fn)      constructor, all fields in order, inherited
//                            first; allocates from the arena, tests nothing
//   X_nil()                  the shared default instance
//   X_p(v), isa<X>(n)        class tests (subclasses included)
// The class descriptors, the registry and the checked forms are in
// registry.h.
#pragma once

#include <cstdint>
#include <tuple>
#include <utility>

#include "core/arena.h"
#include "core/symbol.h"
#include "core/value.h"

namespace tarnwick {

enum class ClassId : uint8_t {
#define TW_CLASS(Cpp, Name, Super, Abstract, Module) Cpp,
#include "ast/nodes.def"
  kCount
};

constexpr int kNumClasses = static_cast<int>(ClassId::kCount);
static_assert(kNumClasses == 63);

// Where the nodes being made come from: the parser sets `position` to
// the input position just after each token it consumes (and `input` to
// the input's name), and every node made meanwhile records it; outside a
// parse `position` is 0, so nodes made by the passes carry none.
struct NodeOrigin {
  uint32_t position = 0;
  Value input;  // the input's name (a string), or unset
};
extern NodeOrigin node_origin;

// The root of the C++ layout: every node starts with its class id and the
// position it was parsed at (0: none), which fills the padding of the
// header word and is no field of the class.
struct NodeRoot : Obj {
  static constexpr ClassId class_id = ClassId::kCount;  // no class above Node
  ClassId cls;
  uint32_t pos;
  explicit NodeRoot(ClassId c) : Obj(ObjKind::Node), cls(c), pos(node_origin.position) {}
};
static_assert(sizeof(NodeRoot) == 8);

#define TW_FIELD_CTYPE_NODE Node*
#define TW_FIELD_CTYPE_LIST Value
#define TW_FIELD_CTYPE_SYMBOL Symbol*
#define TW_FIELD_CTYPE_STRING BString*
#define TW_FIELD_CTYPE_INT long
#define TW_FIELD_CTYPE_ANY Value

struct Node;
#define TW_CLASS(Cpp, Name, Super, Abstract, Module)         \
  struct Cpp : Super {                                         \
    using super = Super;                                       \
    static constexpr ClassId class_id = ClassId::Cpp;          \
    explicit Cpp(ClassId c = ClassId::Cpp) : Super(c) {}
#define TW_FIELD(Cpp, Field, Name, Kind, FieldClass, Child) TW_FIELD_CTYPE_##Kind Field{};
#define TW_END(Cpp) \
  }                 \
  ;
#include "ast/nodes.def"

// ---- class tests -----------------------------------------------------------
namespace detail {
constexpr ClassId kSuperOf[] = {
#define TW_CLASS(Cpp, Name, Super, Abstract, Module) Super::class_id,
#include "ast/nodes.def"
};

// Bit k of kAncestors[c] is set when class c is class k or a subclass of it.
struct AncestorTable {
  uint64_t mask[kNumClasses];
  constexpr AncestorTable() : mask() {
    for (int c = 0; c < kNumClasses; ++c) {
      uint64_t m = 0;
      for (int k = c; k != kNumClasses; k = static_cast<int>(kSuperOf[k])) m |= uint64_t{1} << k;
      mask[c] = m;
    }
  }
};
inline constexpr AncestorTable kAncestors{};
}  // namespace detail

constexpr bool class_is_a(ClassId c, ClassId k) {
  return (detail::kAncestors.mask[static_cast<int>(c)] >> static_cast<int>(k)) & 1;
}
constexpr ClassId superclass_of(ClassId c) { return detail::kSuperOf[static_cast<int>(c)]; }

inline bool node_is_a(const Node* n, ClassId k) { return class_is_a(n->cls, k); }
inline bool is_a(Value v, ClassId k) { return v.is_node() && class_is_a(v.as_node()->cls, k); }

template <class T>
inline bool isa(const Node* n) {
  return n != nullptr && class_is_a(n->cls, T::class_id);
}
template <class T>
inline T* cast(Node* n) {
  return static_cast<T*>(n);
}

// The checked downcast: `v` as a T, or a type error naming `who` and T's
// class name.
[[noreturn]] void node_cast_error(const char* who, ClassId expected, Value v);
template <class T>
inline T* node_cast(const char* who, Value v) {
  if (!is_a(v, T::class_id)) node_cast_error(who, T::class_id, v);
  return static_cast<T*>(v.as_node());
}

// The error location of a parsed node, (at NAME POS), or false for a node
// that the passes made.
Value node_location(const Node* n);

// ---- constructors ------------------------------------------------------------
template <class T>
struct OwnFields;
#define TW_CLASS(Cpp, Name, Super, Abstract, Module) \
  template <>                                        \
  struct OwnFields<Cpp> {                            \
    static constexpr auto value = std::tuple_cat(std::tuple<>()
#define TW_FIELD(Cpp, Field, Name, Kind, FieldClass, Child) , std::make_tuple(&Cpp::Field)
#define TW_END(Cpp) \
  );                \
  }                 \
  ;
#include "ast/nodes.def"

template <class T>
struct AllFields {
  static constexpr auto value = std::tuple_cat(AllFields<typename T::super>::value, OwnFields<T>::value);
};
template <>
struct AllFields<NodeRoot> {
  static constexpr auto value = std::tuple<>();
};

template <class T, class... A>
T* make_node(A&&... args) {
  constexpr auto& fields = AllFields<T>::value;
  static_assert(sizeof...(A) == std::tuple_size_v<std::decay_t<decltype(fields)>>,
                "a constructor takes every field of its class, inherited first");
  T* n = arena_new<T>();
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((n->*std::get<I>(fields) = std::forward<A>(args)), ...);
  }(std::index_sequence_for<A...>{});
  return n;
}

// make_X for the 61 concrete classes; the abstract Node and Literal have none.
#define TW_MAKE_0(Cpp)                         \
  template <class... A>                        \
  inline Cpp* make_##Cpp(A&&... args) {        \
    return make_node<Cpp>(std::forward<A>(args)...); \
  }
#define TW_MAKE_1(Cpp)
#define TW_CLASS(Cpp, Name, Super, Abstract, Module) TW_MAKE_##Abstract(Cpp)
#include "ast/nodes.def"
#undef TW_MAKE_0
#undef TW_MAKE_1

// ---- default instances and class tests by name --------------------------------
Node* default_instance(ClassId c);

#define TW_CLASS(Cpp, Name, Super, Abstract, Module)                                        \
  inline Cpp* Cpp##_nil() { return static_cast<Cpp*>(default_instance(ClassId::Cpp)); }    \
  inline bool Cpp##_p(Value v) { return is_a(v, ClassId::Cpp); }
#include "ast/nodes.def"

// The class's name as a symbol ("Var-Decl-List") and as text.
Symbol* class_name(ClassId c);
inline Symbol* class_name(const Node* n) { return class_name(n->cls); }
std::string_view class_name_view(ClassId c);

}  // namespace tarnwick
