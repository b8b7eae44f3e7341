#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The generic JSON value. Two properties matter to the whole core:
// - an object keeps its members in the order they were read or added, and it
//   keeps a key given twice (so that callers that must refuse repeated keys
//   can see them);
// - a number keeps its literal text exactly as read ("1.50" stays "1.50", a
//   30-digit integer keeps every digit) and is written back with that text.
namespace vantrell::json {

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

class Value;
struct Member;
using Array = std::vector<Value>;

// Object members in insertion order; repeated keys are kept.
class Object {
 public:
  using Members = std::vector<Member>;

  Object() = default;
  Object(const Object&);
  Object(Object&&) noexcept;
  Object& operator=(const Object&);
  Object& operator=(Object&&) noexcept;
  ~Object();

  // Defined below Member: a vector's members need its element type complete.
  std::size_t size() const;
  bool empty() const;
  void reserve(std::size_t n);

  // Appends a member even when the key is present already.
  void push_back(std::string key, Value value);
  // Replaces the value of the last member with this key, or appends one.
  void insert_or_assign(std::string key, Value value);
  // The last member with this key (the one a map would have kept).
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  std::size_t count(std::string_view key) const;
  // Removes every member with this key; returns how many were removed.
  std::size_t erase(std::string_view key);

  const Members& members() const { return members_; }
  Members& members() { return members_; }
  Members::const_iterator begin() const;
  Members::const_iterator end() const;
  Members::iterator begin();
  Members::iterator end();

  friend bool operator==(const Object& a, const Object& b);

 private:
  Members members_;
};

class Value {
 public:
  // The literal text of a number.
  struct NumberText {
    std::string text;
    friend bool operator==(const NumberText&, const NumberText&) = default;
  };

  Value() = default;  // null
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(Array a);
  Value(Object o);
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  Value(I i) : data_(NumberText{std::to_string(i)}) {}
  // Shortest text that reads back to the same double, with ".0" for whole
  // values; NaN and infinities have no JSON form and become null.
  Value(double d);

  // A number from its literal text. The text is taken as it is: only the
  // reader and the constructors above should make numbers.
  static Value number_literal(std::string text);

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_number() const { return kind() == Kind::Number; }
  bool is_string() const { return kind() == Kind::String; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_object() const { return kind() == Kind::Object; }

  // Typed access: null when the value is of another kind.
  const bool* as_bool() const { return std::get_if<bool>(&data_); }
  const std::string* as_string() const { return std::get_if<std::string>(&data_); }
  std::string* as_string() { return std::get_if<std::string>(&data_); }
  const std::string* number_text() const;
  const Array* as_array() const { return std::get_if<Array>(&data_); }
  Array* as_array() { return std::get_if<Array>(&data_); }
  const Object* as_object() const { return std::get_if<Object>(&data_); }
  Object* as_object() { return std::get_if<Object>(&data_); }

  // A number whose literal is an optionally signed run of decimal digits
  // that fits the type; nothing otherwise (fractions and exponents included).
  std::optional<std::int64_t> as_i64() const;
  std::optional<std::uint64_t> as_u64() const;
  // Any number that converts to a finite double.
  std::optional<double> as_f64() const;

  // Member of an object (the last one with that key), or null when this is
  // not an object or has no such member.
  const Value* find(std::string_view key) const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, bool, NumberText, std::string, Array, Object> data_;
};

struct Member {
  std::string key;
  Value value;
  friend bool operator==(const Member&, const Member&) = default;
};

inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }
inline Object::Members::const_iterator Object::begin() const { return members_.begin(); }
inline Object::Members::const_iterator Object::end() const { return members_.end(); }
inline Object::Members::iterator Object::begin() { return members_.begin(); }
inline Object::Members::iterator Object::end() { return members_.end(); }

// Parses the literal text of a JSON integer ("-12"); nothing for any other
// text or a value out of range.
std::optional<std::int64_t> parse_i64_literal(std::string_view text);
std::optional<std::uint64_t> parse_u64_literal(std::string_view text);

// Whether a number literal has neither fraction nor exponent.
inline bool is_integer_literal(std::string_view literal) {
  return literal.find_first_of(".eE") == std::string_view::npos;
}

// Shortest round-trip decimal text of a finite double, with ".0" added to
// whole values ("60.0", "0.1", "1e+300").
std::string format_f64(double d);

}  // namespace vantrell::json
