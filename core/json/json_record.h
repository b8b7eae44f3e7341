#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/json/json_codec.h"

// Records as declarations of their fields. A record codec is built once from
// the list of fields (key, aliases, member and its type, presence rule) and
// gives the object form and the array form, from text and from a generic
// value, and the compact, indented and generic-value writers, with the
// messages every record reader shares:
//
//   const json::RecordCodec<Preset>& codec() {
//     static const json::RecordCodec<Preset> c("Preset", {
//         json::required_field("id", &Preset::id),
//         json::defaulted_field("displayName", &Preset::display_name),
//         json::required_field("includeExeNames", &Preset::include_exe_names),
//     });
//     return c;
//   }
//
// Defaults are the values a freshly made record holds (the member
// initialisers of the struct, or what the codec's make_defaults gives).
//
// Reading rules:
// - Object form: keys are compared byte for byte with each field's key and
//   aliases. Unknown keys are skipped (their value must still be valid
//   JSON), unless the record refuses them ("unknown field `k`, expected
//   ..."). A field named twice, by key or alias, is "duplicate field `key`".
//   After the object, the first required field not seen in declaration
//   order is "missing field `key`"; optional fields not seen are absent;
//   defaulted fields keep their default. From a generic value, whose
//   objects keep repeated keys, a key repeated with the very same text is a
//   duplicate too, unless the record reads documents that were parsed into
//   maps first (RecordOptions::last_repeated_key_wins).
// - Array form: the field values in declaration order. The array may end
//   where every remaining field is defaulted; otherwise "invalid length P,
//   expected struct X with N elements" with the first position that has
//   neither element nor default. A longer array is "trailing characters"
//   from text and "invalid length L, expected fewer elements in array" from
//   a generic value.
// - Any other value is "invalid type: ..., expected struct X".
// Writing emits every written field in declaration order under its key.
// A read either gives the whole record or an error; the output is never
// half filled.
namespace vantrell::json {

enum class Presence : std::uint8_t {
  Required,   // a missing key fails; an array needs the element
  Optional,   // std::optional member: a missing key is absent; an array still needs the element
  Defaulted,  // a missing key, or a missing trailing element, keeps the default
};

template <class T>
struct Field {
  std::string_view key;
  std::vector<std::string_view> aliases;
  Presence presence = Presence::Required;
  bool written = true;            // false: read but never written
  bool omit_when_absent = false;  // optional values: left out instead of null

  std::function<Status(Reader&, T&)> read;
  std::function<Status(const Value&, T&)> from_value;
  std::function<void(Writer&, const T&)> write;
  std::function<Value(const T&)> to_value;
  std::function<bool(const T&)> is_absent;  // std::optional members only
  std::function<void(T&)> make_absent;      // std::optional members only

  // A further key text accepted on reading.
  Field alias(std::string_view text) && {
    aliases.push_back(text);
    return std::move(*this);
  }
  Field never_written() && {
    written = false;
    return std::move(*this);
  }
  Field omitted_when_absent() && {
    omit_when_absent = true;
    return std::move(*this);
  }
};

template <class T, class M>
struct IsOptionalMember : std::false_type {};
template <class T, class M>
struct IsOptionalMember<T, std::optional<M>> : std::true_type {};

// A field whose value travels with the codec C (Codec<M> unless a field needs
// another form).
template <class C, class T, class M>
Field<T> field_with_codec(std::string_view key, M T::*member, Presence presence) {
  Field<T> f;
  f.key = key;
  f.presence = presence;
  f.read = [member](Reader& r, T& t) { return C::read(r, t.*member); };
  f.from_value = [member](const Value& v, T& t) { return C::from_value(v, t.*member); };
  f.write = [member](Writer& w, const T& t) { C::write(w, t.*member); };
  f.to_value = [member](const T& t) { return C::to_value(t.*member); };
  if constexpr (IsOptionalMember<T, M>::value) {
    f.is_absent = [member](const T& t) { return !(t.*member).has_value(); };
    f.make_absent = [member](T& t) { (t.*member).reset(); };
  }
  return f;
}

template <class T, class M>
Field<T> required_field(std::string_view key, M T::*member) {
  return field_with_codec<Codec<M>>(key, member, Presence::Required);
}

template <class T, class M>
Field<T> optional_field(std::string_view key, std::optional<M> T::*member) {
  return field_with_codec<Codec<std::optional<M>>>(key, member, Presence::Optional);
}

template <class T, class M>
Field<T> defaulted_field(std::string_view key, M T::*member) {
  return field_with_codec<Codec<M>>(key, member, Presence::Defaulted);
}

struct RecordOptions {
  // Refuse keys that name no field (the write requests do).
  bool deny_unknown_fields = false;
  // From a generic value, a key repeated with the very same text keeps its
  // last value instead of failing as a duplicate.
  bool last_repeated_key_wins = false;
};

template <class T>
class RecordCodec {
 public:
  static constexpr std::size_t kMaxFields = 64;

  // `make_defaults` gives the defaults of a fresh read; T{} when empty.
  RecordCodec(std::string_view name, std::vector<Field<T>> fields, RecordOptions options = {},
              std::function<T()> make_defaults = {})
      : name_(name), fields_(std::move(fields)), options_(options), make_defaults_(std::move(make_defaults)) {
    if (fields_.size() > kMaxFields) fields_.resize(kMaxFields);  // a declaration error; keep reads in bounds
    expecting_ = "struct " + std::string(name_);
    expecting_length_ = struct_with_elements(name_, fields_.size());
    for (const Field<T>& f : fields_) keys_.push_back(f.key);
  }

  std::string_view name() const { return name_; }
  // "struct X", the expectation of a wrong-type error.
  const std::string& expecting() const { return expecting_; }
  const std::vector<Field<T>>& fields() const { return fields_; }

  T defaults() const { return make_defaults_ ? make_defaults_() : T{}; }

  // ---- reading text ----

  Result<T> read(Reader& r) const {
    T out = defaults();
    VANTRELL_TRY(read_fields(r, out));
    return out;
  }

  // Reads at the reader's position into `out`, which first takes the
  // defaults. On failure `out` must be dropped.
  Status read_into(Reader& r, T& out) const {
    out = defaults();
    return read_fields(r, out);
  }

  // One whole document.
  Result<T> from_text(std::string_view text) const {
    Reader r(text);
    auto out = read(r);
    if (!out) return out;
    VANTRELL_TRY(r.finish());
    return out;
  }

  // ---- reading a generic value ----

  Result<T> from_value(const Value& v) const {
    T out = defaults();
    VANTRELL_TRY(value_fields(v, out));
    return out;
  }

  Status from_value_into(const Value& v, T& out) const {
    out = defaults();
    return value_fields(v, out);
  }

  // ---- writing ----

  void write(Writer& w, const T& t) const {
    w.begin_object();
    for (const Field<T>& f : fields_) {
      if (!f.written || (f.omit_when_absent && f.is_absent(t))) continue;
      w.key(f.key);
      f.write(w, t);
    }
    w.end_object();
  }

  std::string to_text(const T& t) const {
    Writer w;
    write(w, t);
    return w.take();
  }

  std::string to_text_pretty(const T& t) const {
    Writer w(Writer::Style::Indented);
    write(w, t);
    return w.take();
  }

  Value to_value(const T& t) const {
    Object object;
    object.reserve(fields_.size());
    for (const Field<T>& f : fields_) {
      if (!f.written || (f.omit_when_absent && f.is_absent(t))) continue;
      object.push_back(std::string(f.key), f.to_value(t));
    }
    return Value(std::move(object));
  }

 private:
  // The field named by `key` and which of its names matched (0 the key,
  // 1.. the aliases); -1 when none. Starts at `hint`, where documents written
  // by our own writers have their next key.
  int match(std::string_view key, std::size_t hint, int& name_index) const {
    const std::size_t n = fields_.size();
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (hint + k) % n;
      const Field<T>& f = fields_[i];
      if (f.key == key) {
        name_index = 0;
        return static_cast<int>(i);
      }
      for (std::size_t a = 0; a < f.aliases.size(); ++a) {
        if (f.aliases[a] == key) {
          name_index = static_cast<int>(a + 1);
          return static_cast<int>(i);
        }
      }
    }
    return -1;
  }

  Status read_fields(Reader& r, T& out) const {
    const int c = r.peek();
    if (c == '{') return read_object(r, out);
    if (c == '[') return read_array(r, out);
    return fail(r.invalid_type_here(expecting_));
  }

  Status read_object(Reader& r, T& out) const {
    VANTRELL_TRY(r.enter_object());
    std::bitset<kMaxFields> seen;
    std::string scratch;
    std::size_t hint = 0;
    for (bool first = true;; first = false) {
      VANTRELL_ASSIGN_OR_RETURN(auto key, r.next_key(first, scratch));
      if (!key) break;
      int name_index = 0;
      const int i = match(*key, hint, name_index);
      if (i < 0) {
        if (options_.deny_unknown_fields) return fail(r.error_here(unknown_field(*key, keys_)));
        VANTRELL_TRY(r.expect_colon());
        VANTRELL_TRY(r.skip_value());
        continue;
      }
      const auto index = static_cast<std::size_t>(i);
      if (seen[index]) return fail(r.error_here(duplicate_field(fields_[index].key)));
      seen[index] = true;
      VANTRELL_TRY(r.expect_colon());
      VANTRELL_TRY(fields_[index].read(r, out));
      hint = index + 1;
    }
    if (auto missing = settle_missing(seen, out)) return fail(r.error_here(missing_field(*missing)));
    return {};
  }

  Status read_array(Reader& r, T& out) const {
    VANTRELL_TRY(r.enter_array());
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      VANTRELL_ASSIGN_OR_RETURN(auto more, r.has_element(i == 0));
      if (!more) {
        if (fields_[i].presence == Presence::Defaulted) continue;
        VANTRELL_TRY(r.end_array());
        return fail(r.error_here(invalid_length(i, expecting_length_)));
      }
      VANTRELL_TRY(fields_[i].read(r, out));
    }
    return r.end_array();
  }

  Status value_fields(const Value& v, T& out) const {
    if (const Object* object = v.as_object()) return value_object(*object, out);
    if (const Array* array = v.as_array()) return value_array(*array, out);
    return fail(type_error(v, expecting_));
  }

  Status value_object(const Object& object, T& out) const {
    // First pass: which member feeds each field, and whether one field was
    // named twice (under two of its names, or under one unless the last
    // repeat wins).
    std::array<std::int32_t, kMaxFields> chosen;
    std::array<std::int32_t, kMaxFields> chosen_name;
    chosen.fill(-1);
    const auto& members = object.members();
    for (std::size_t m = 0; m < members.size(); ++m) {
      int name_index = 0;
      const int i = match(members[m].key, 0, name_index);
      if (i < 0) {
        if (options_.deny_unknown_fields) return fail(Error::json(unknown_field(members[m].key, keys_)));
        continue;
      }
      const auto index = static_cast<std::size_t>(i);
      if (chosen[index] >= 0 && (chosen_name[index] != name_index || !options_.last_repeated_key_wins)) {
        return fail(Error::json(duplicate_field(fields_[index].key)));
      }
      chosen[index] = static_cast<std::int32_t>(m);
      chosen_name[index] = name_index;
    }
    std::bitset<kMaxFields> seen;
    for (std::size_t m = 0; m < members.size(); ++m) {
      int name_index = 0;
      const int i = match(members[m].key, 0, name_index);
      if (i < 0 || chosen[static_cast<std::size_t>(i)] != static_cast<std::int32_t>(m)) continue;
      const auto index = static_cast<std::size_t>(i);
      seen[index] = true;
      VANTRELL_TRY(fields_[index].from_value(members[m].value, out));
    }
    if (auto missing = settle_missing(seen, out)) return fail(Error::json(missing_field(*missing)));
    return {};
  }

  Status value_array(const Array& array, T& out) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (i >= array.size()) {
        if (fields_[i].presence == Presence::Defaulted) continue;
        return fail(Error::json(invalid_length(i, expecting_length_)));
      }
      VANTRELL_TRY(fields_[i].from_value(array[i], out));
    }
    if (array.size() > fields_.size()) return fail(Error::json(invalid_length(array.size(), kFewerElements)));
    return {};
  }

  // Settles the fields not seen: the first missing required key, if any;
  // optional fields become absent.
  std::optional<std::string_view> settle_missing(const std::bitset<kMaxFields>& seen, T& out) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (seen[i]) continue;
      const Field<T>& f = fields_[i];
      if (f.presence == Presence::Required) return f.key;
      if (f.presence == Presence::Optional && f.make_absent) f.make_absent(out);
    }
    return std::nullopt;
  }

  std::string_view name_;
  std::vector<Field<T>> fields_;
  RecordOptions options_;
  std::function<T()> make_defaults_;
  std::string expecting_;
  std::string expecting_length_;
  std::vector<std::string_view> keys_;
};

// A record type names its codec through this hook, found by
// argument-dependent lookup next to the record:
//   const json::RecordCodec<X>& json_record_codec(std::type_identity<X>);
template <class T>
concept Record = requires {
  { json_record_codec(std::type_identity<T>{}) } -> std::same_as<const RecordCodec<T>&>;
};

template <Record T>
struct Codec<T> {
  static const RecordCodec<T>& codec() { return json_record_codec(std::type_identity<T>{}); }
  static Status read(Reader& r, T& out) { return codec().read_into(r, out); }
  static Status from_value(const Value& v, T& out) { return codec().from_value_into(v, out); }
  static void write(Writer& w, const T& t) { codec().write(w, t); }
  static Value to_value(const T& t) { return codec().to_value(t); }
};

}  // namespace vantrell::json
