#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/date_time.h"
#include "core/base/error.h"
#include "core/json/json_messages.h"
#include "core/json/json_reader.h"
#include "core/json/json_value.h"
#include "core/json/json_writer.h"

// How each field type travels in JSON. A Codec<T> reads T from text (the
// reader positioned before the value) and from a generic value, and writes
// it to text and to a generic value:
//
//   static Status read(Reader&, T& out);
//   static Status from_value(const Value&, T& out);
//   static void write(Writer&, const T&);
//   static Value to_value(const T&);
//
// Reading text and reading a generic value differ where integers are
// concerned: from text a fraction or exponent is "invalid type: floating
// point ..." and an integer out of range "invalid value: integer ...", while
// from a generic value both are "invalid number". Errors from text carry a
// position, errors from a generic value none.
//
// Enumerations written as their member names declare the names through a
// hook found by argument-dependent lookup:
//   json::EnumNames json_enum_names(std::type_identity<E>);
// Records declare theirs in json_record.h.
namespace vantrell::json {

template <class T>
struct Codec;

// "invalid type" for a generic value of the wrong kind.
Error type_error(const Value& found, std::string_view expected);

// A number literal as a double: false when it is too large for one (tiny
// values become zero).
bool f64_from_literal(std::string_view literal, double& out);

// ---- scalars ---------------------------------------------------------------

template <>
struct Codec<bool> {
  static constexpr std::string_view kExpecting = "a boolean";
  static Status read(Reader& r, bool& out) {
    VANTRELL_ASSIGN_OR_RETURN(auto b, r.read_bool(kExpecting));
    out = b;
    return {};
  }
  static Status from_value(const Value& v, bool& out) {
    if (const bool* b = v.as_bool()) {
      out = *b;
      return {};
    }
    return fail(type_error(v, kExpecting));
  }
  static void write(Writer& w, bool b) { w.boolean(b); }
  static Value to_value(bool b) { return Value(b); }
};

template <>
struct Codec<std::string> {
  static constexpr std::string_view kExpecting = "a string";
  static Status read(Reader& r, std::string& out) { return r.read_string(out, kExpecting); }
  static Status from_value(const Value& v, std::string& out) {
    if (const std::string* s = v.as_string()) {
      out = *s;
      return {};
    }
    return fail(type_error(v, kExpecting));
  }
  static void write(Writer& w, const std::string& s) { w.string(s); }
  static Value to_value(const std::string& s) { return Value(s); }
};

template <class I>
constexpr std::string_view integer_type_name() {
  if constexpr (std::same_as<I, std::int16_t>) return "i16";
  else if constexpr (std::same_as<I, std::int32_t>) return "i32";
  else if constexpr (std::same_as<I, std::int64_t>) return "i64";
  else if constexpr (std::same_as<I, std::uint8_t>) return "u8";
  else if constexpr (std::same_as<I, std::uint16_t>) return "u16";
  else if constexpr (std::same_as<I, std::uint32_t>) return "u32";
  else return "u64";
}

// The integer of a literal that is an optionally signed run of digits and
// fits I; nothing otherwise.
template <class I>
std::optional<I> integer_from_literal(std::string_view literal) {
  if constexpr (std::is_signed_v<I>) {
    auto v = parse_i64_literal(literal);
    if (!v || *v < std::numeric_limits<I>::min() || *v > std::numeric_limits<I>::max()) return std::nullopt;
    return static_cast<I>(*v);
  } else {
    auto v = parse_u64_literal(literal);
    if (!v || *v > std::numeric_limits<I>::max()) return std::nullopt;
    return static_cast<I>(*v);
  }
}

template <class I>
  requires(std::integral<I> && !std::same_as<I, bool> && !std::same_as<I, char>)
struct Codec<I> {
  static constexpr std::string_view kExpecting = integer_type_name<I>();
  static Status read(Reader& r, I& out) {
    VANTRELL_ASSIGN_OR_RETURN(auto literal, r.read_number(kExpecting));
    if (!is_integer_literal(literal)) return fail(r.error_here(invalid_type(describe_number(literal), kExpecting)));
    auto value = integer_from_literal<I>(literal);
    if (!value) return fail(r.error_here(invalid_value(describe_number(literal), kExpecting)));
    out = *value;
    return {};
  }
  static Status from_value(const Value& v, I& out) {
    const std::string* literal = v.number_text();
    if (!literal) return fail(type_error(v, kExpecting));
    auto value = integer_from_literal<I>(*literal);
    if (!value) return fail(Error::json(std::string(kInvalidNumber)));
    out = *value;
    return {};
  }
  static void write(Writer& w, I i) {
    if constexpr (std::is_signed_v<I>) {
      w.integer(i);
    } else {
      w.unsigned_integer(i);
    }
  }
  static Value to_value(I i) { return Value(i); }
};

template <>
struct Codec<double> {
  static constexpr std::string_view kExpecting = "f64";
  static Status read(Reader& r, double& out) {
    VANTRELL_ASSIGN_OR_RETURN(auto literal, r.read_number(kExpecting));
    if (!f64_from_literal(literal, out)) return fail(r.error_here(kNumberOutOfRange));
    return {};
  }
  static Status from_value(const Value& v, double& out) {
    const std::string* literal = v.number_text();
    if (!literal) return fail(type_error(v, kExpecting));
    if (!f64_from_literal(*literal, out)) return fail(Error::json(std::string(kNumberOutOfRange)));
    return {};
  }
  static void write(Writer& w, double d) { w.f64(d); }
  static Value to_value(double d) { return Value(d); }
};

// Date-times: RFC 3339 text in, the UTC instant held, RFC 3339 in UTC out.
template <>
struct Codec<UtcDateTime> {
  static constexpr std::string_view kExpecting = "an RFC 3339 formatted date and time string";
  static Status read(Reader& r, UtcDateTime& out);
  static Status from_value(const Value& v, UtcDateTime& out);
  static void write(Writer& w, UtcDateTime t) { w.string(format_rfc3339(t)); }
  static Value to_value(UtcDateTime t) { return Value(format_rfc3339(t)); }
};

// A generic value held as such ("any value").
template <>
struct Codec<Value> {
  static Status read(Reader& r, Value& out) {
    VANTRELL_ASSIGN_OR_RETURN(auto v, r.read_value());
    out = std::move(v);
    return {};
  }
  static Status from_value(const Value& v, Value& out) {
    out = v;
    return {};
  }
  static void write(Writer& w, const Value& v) { w.value(v); }
  static Value to_value(const Value& v) { return v; }
};

// ---- containers ------------------------------------------------------------

// Optional: null is absent, and absent is written as null.
template <class V>
struct Codec<std::optional<V>> {
  static Status read(Reader& r, std::optional<V>& out) {
    if (r.peek() == 'n') {
      out.reset();
      return r.read_null();
    }
    out.emplace();
    return Codec<V>::read(r, *out);
  }
  static Status from_value(const Value& v, std::optional<V>& out) {
    if (v.is_null()) {
      out.reset();
      return {};
    }
    out.emplace();
    return Codec<V>::from_value(v, *out);
  }
  static void write(Writer& w, const std::optional<V>& v) {
    if (v) {
      Codec<V>::write(w, *v);
    } else {
      w.null();
    }
  }
  static Value to_value(const std::optional<V>& v) { return v ? Codec<V>::to_value(*v) : Value(); }
};

template <class V>
struct Codec<std::vector<V>> {
  static constexpr std::string_view kExpecting = "a sequence";
  static Status read(Reader& r, std::vector<V>& out) {
    if (r.peek() != '[') return fail(r.invalid_type_here(kExpecting));
    VANTRELL_TRY(r.enter_array());
    out.clear();
    for (bool first = true;; first = false) {
      VANTRELL_ASSIGN_OR_RETURN(auto more, r.has_element(first));
      if (!more) return r.end_array();
      out.emplace_back();
      VANTRELL_TRY(Codec<V>::read(r, out.back()));
    }
  }
  static Status from_value(const Value& v, std::vector<V>& out) {
    const Array* array = v.as_array();
    if (!array) return fail(type_error(v, kExpecting));
    out.clear();
    out.reserve(array->size());
    for (const Value& element : *array) {
      out.emplace_back();
      VANTRELL_TRY(Codec<V>::from_value(element, out.back()));
    }
    return {};
  }
  static void write(Writer& w, const std::vector<V>& list) {
    w.begin_array();
    for (const V& element : list) Codec<V>::write(w, element);
    w.end_array();
  }
  static Value to_value(const std::vector<V>& list) {
    Array array;
    array.reserve(list.size());
    for (const V& element : list) array.push_back(Codec<V>::to_value(element));
    return Value(std::move(array));
  }
};

// Maps with text keys; a key given twice keeps its later value. Written in
// the map's own order, which readers must not rely on.
template <class V>
struct Codec<std::map<std::string, V>> {
  static constexpr std::string_view kExpecting = "a map";
  static Status read(Reader& r, std::map<std::string, V>& out) {
    if (r.peek() != '{') return fail(r.invalid_type_here(kExpecting));
    VANTRELL_TRY(r.enter_object());
    out.clear();
    std::string scratch;
    for (bool first = true;; first = false) {
      VANTRELL_ASSIGN_OR_RETURN(auto key, r.next_key(first, scratch));
      if (!key) return {};
      std::string name(*key);
      VANTRELL_TRY(r.expect_colon());
      V value{};
      VANTRELL_TRY(Codec<V>::read(r, value));
      out.insert_or_assign(std::move(name), std::move(value));
    }
  }
  static Status from_value(const Value& v, std::map<std::string, V>& out) {
    const Object* object = v.as_object();
    if (!object) return fail(type_error(v, kExpecting));
    out.clear();
    for (const Member& m : *object) {
      V value{};
      VANTRELL_TRY(Codec<V>::from_value(m.value, value));
      out.insert_or_assign(m.key, std::move(value));
    }
    return {};
  }
  static void write(Writer& w, const std::map<std::string, V>& map) {
    w.begin_object();
    for (const auto& [key, value] : map) {
      w.key(key);
      Codec<V>::write(w, value);
    }
    w.end_object();
  }
  static Value to_value(const std::map<std::string, V>& map) {
    Object object;
    object.reserve(map.size());
    for (const auto& [key, value] : map) object.push_back(key, Codec<V>::to_value(value));
    return Value(std::move(object));
  }
};

// A pair travels as an array of exactly two values.
template <class A, class B>
struct Codec<std::pair<A, B>> {
  static constexpr std::string_view kExpecting = "a tuple of size 2";
  static Status read(Reader& r, std::pair<A, B>& out) {
    if (r.peek() != '[') return fail(r.invalid_type_here(kExpecting));
    VANTRELL_TRY(r.enter_array());
    for (std::size_t i = 0; i < 2; ++i) {
      VANTRELL_ASSIGN_OR_RETURN(auto more, r.has_element(i == 0));
      if (!more) {
        VANTRELL_TRY(r.end_array());
        return fail(r.error_here(invalid_length(i, kExpecting)));
      }
      VANTRELL_TRY(i == 0 ? Codec<A>::read(r, out.first) : Codec<B>::read(r, out.second));
    }
    return r.end_array();
  }
  static Status from_value(const Value& v, std::pair<A, B>& out) {
    const Array* array = v.as_array();
    if (!array) return fail(type_error(v, kExpecting));
    if (array->size() != 2) return fail(Error::json(invalid_length(array->size(), kExpecting)));
    VANTRELL_TRY(Codec<A>::from_value((*array)[0], out.first));
    return Codec<B>::from_value((*array)[1], out.second);
  }
  static void write(Writer& w, const std::pair<A, B>& p) {
    w.begin_array();
    Codec<A>::write(w, p.first);
    Codec<B>::write(w, p.second);
    w.end_array();
  }
  static Value to_value(const std::pair<A, B>& p) {
    return Value(Array{Codec<A>::to_value(p.first), Codec<B>::to_value(p.second)});
  }
};

// ---- enumerations written as member names ------------------------------------

struct EnumNames {
  std::string_view type_name;                // "ClipKind"
  std::span<const std::string_view> names;  // by member value 0, 1, ...
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  { json_enum_names(std::type_identity<E>{}) } -> std::convertible_to<EnumNames>;
};

// The member whose name is `text` (exact, case-sensitive).
std::optional<std::size_t> find_enum_name(const EnumNames& names, std::string_view text);
// Reads a member as its name, or as an object of one entry whose key is the
// name and whose value is null ({"TextClipItem": null}).
Result<std::size_t> read_enum(Reader& r, const EnumNames& names);
Result<std::size_t> enum_from_value(const Value& v, const EnumNames& names);
std::string_view enum_name(const EnumNames& names, std::size_t index);

template <NamedEnum E>
struct Codec<E> {
  static EnumNames names() { return json_enum_names(std::type_identity<E>{}); }
  static Status read(Reader& r, E& out) {
    VANTRELL_ASSIGN_OR_RETURN(auto index, read_enum(r, names()));
    out = static_cast<E>(index);
    return {};
  }
  static Status from_value(const Value& v, E& out) {
    VANTRELL_ASSIGN_OR_RETURN(auto index, enum_from_value(v, names()));
    out = static_cast<E>(index);
    return {};
  }
  static void write(Writer& w, E e) { w.string(enum_name(names(), static_cast<std::size_t>(e))); }
  static Value to_value(E e) { return Value(enum_name(names(), static_cast<std::size_t>(e))); }
};

// ---- whole values of any codec type ----------------------------------------

// Reads one T at the reader's position; the reader then stands after it.
template <class T>
Result<T> read(Reader& r) {
  T out{};
  VANTRELL_TRY(Codec<T>::read(r, out));
  return out;
}

// Reads one whole document as T: only white space may follow.
template <class T>
Result<T> from_text(std::string_view text) {
  Reader r(text);
  auto out = read<T>(r);
  if (!out) return out;
  VANTRELL_TRY(r.finish());
  return out;
}

template <class T>
Result<T> from_value(const Value& v) {
  T out{};
  VANTRELL_TRY(Codec<T>::from_value(v, out));
  return out;
}

template <class T>
Value to_value(const T& t) {
  return Codec<T>::to_value(t);
}

template <class T>
std::string to_text(const T& t) {
  Writer w;
  Codec<T>::write(w, t);
  return w.take();
}

template <class T>
std::string to_text_pretty(const T& t) {
  Writer w(Writer::Style::Indented);
  Codec<T>::write(w, t);
  return w.take();
}

// ---- value readers of the hand-written record readers ------------------------

Result<std::string> json_read_string(Reader& r);
Result<std::optional<std::string>> json_read_option_string(Reader& r);
Result<std::vector<std::string>> json_read_string_list(Reader& r);
Result<bool> json_read_bool(Reader& r);
Result<std::optional<bool>> json_read_option_bool(Reader& r);
Result<std::int32_t> json_read_i32(Reader& r);
Result<UtcDateTime> json_read_datetime(Reader& r);
Result<std::optional<UtcDateTime>> json_read_option_datetime(Reader& r);
Status json_skip_value(Reader& r);

// The next element of an array the caller has entered, read as T (one of
// the value types above); `first` for the element right after '['. Nothing
// when the array closes: its ']' is left for Reader::end_array.
template <class T>
Result<std::optional<T>> json_seq_next_element(Reader& r, bool first) {
  VANTRELL_ASSIGN_OR_RETURN(auto more, r.has_element(first));
  if (!more) return std::optional<T>();
  VANTRELL_ASSIGN_OR_RETURN(auto value, read<T>(r));
  return std::optional<T>(std::move(value));
}

}  // namespace vantrell::json
