#include "core/json/json_codec.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vantrell::json {

Error type_error(const Value& found, std::string_view expected) {
  return Error::json(invalid_type(describe_value(found), expected));
}

namespace {

// Roughly floor(log10(|x|)) of a valid number literal: enough to tell an
// overflow from an underflow when the conversion reports "out of range".
std::int64_t decimal_exponent(std::string_view literal) {
  std::size_t i = 0;
  if (i < literal.size() && literal[i] == '-') ++i;
  std::int64_t integer_digits = 0;
  bool seen_nonzero = false;
  std::int64_t leading_fraction_zeros = 0;
  for (; i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; ++i) {
    if (literal[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++integer_digits;
  }
  if (i < literal.size() && literal[i] == '.') {
    for (++i; i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; ++i) {
      if (!seen_nonzero && literal[i] == '0') ++leading_fraction_zeros;
      if (literal[i] != '0') seen_nonzero = true;
    }
  }
  std::int64_t exponent = 0;
  if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < literal.size() && (literal[i] == '+' || literal[i] == '-')) negative = literal[i++] == '-';
    for (; i < literal.size(); ++i) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (literal[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  const std::int64_t base = integer_digits > 0 ? integer_digits - 1 : -leading_fraction_zeros - 1;
  return base + exponent;
}

}  // namespace

bool f64_from_literal(std::string_view literal, double& out) {
  double d = 0;
  auto [ptr, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), d);
  if (ec == std::errc() && std::isfinite(d)) {
    out = d;
    return true;
  }
  if (ec == std::errc::result_out_of_range && decimal_exponent(literal) < 0) {
    out = !literal.empty() && literal.front() == '-' ? -0.0 : 0.0;
    return true;
  }
  return false;
}

Status Codec<UtcDateTime>::read(Reader& r, UtcDateTime& out) {
  std::string text;
  VANTRELL_TRY(r.read_string(text, kExpecting));
  auto t = parse_rfc3339(text);
  if (!t) return fail(r.error_here(t.error().message));
  out = *t;
  return {};
}

Status Codec<UtcDateTime>::from_value(const Value& v, UtcDateTime& out) {
  const std::string* text = v.as_string();
  if (!text) return fail(type_error(v, kExpecting));
  auto t = parse_rfc3339(*text);
  if (!t) return fail(Error::json(t.error().message));
  out = *t;
  return {};
}

std::optional<std::size_t> find_enum_name(const EnumNames& names, std::string_view text) {
  for (std::size_t i = 0; i < names.names.size(); ++i) {
    if (names.names[i] == text) return i;
  }
  return std::nullopt;
}

std::string_view enum_name(const EnumNames& names, std::size_t index) {
  return index < names.names.size() ? names.names[index] : std::string_view();
}

namespace {

constexpr std::string_view kSingleKeyMap = "map with a single key";

std::string enum_expecting(const EnumNames& names) { return "enum " + std::string(names.type_name); }

}  // namespace

Result<std::size_t> read_enum(Reader& r, const EnumNames& names) {
  const int c = r.peek();
  if (c == '"') {
    std::string text;
    VANTRELL_TRY(r.read_string(text));
    auto index = find_enum_name(names, text);
    if (!index) return fail(r.error_here(unknown_variant(text, names.names)));
    return *index;
  }
  if (c != '{') return fail(r.invalid_type_here(enum_expecting(names)));
  VANTRELL_TRY(r.enter_object());
  std::string scratch;
  VANTRELL_ASSIGN_OR_RETURN(auto key, r.next_key(true, scratch));
  if (!key) return fail(r.error_here(invalid_value("map", kSingleKeyMap)));
  auto index = find_enum_name(names, *key);
  if (!index) return fail(r.error_here(unknown_variant(*key, names.names)));
  VANTRELL_TRY(r.expect_colon());
  VANTRELL_TRY(r.read_null("unit"));
  VANTRELL_TRY(r.end_object());
  return *index;
}

Result<std::size_t> enum_from_value(const Value& v, const EnumNames& names) {
  if (const std::string* text = v.as_string()) {
    auto index = find_enum_name(names, *text);
    if (!index) return fail(Error::json(unknown_variant(*text, names.names)));
    return *index;
  }
  if (const Object* object = v.as_object()) {
    if (object->size() != 1) return fail(Error::json(invalid_value("map", kSingleKeyMap)));
    const Member& member = object->members().front();
    auto index = find_enum_name(names, member.key);
    if (!index) return fail(Error::json(unknown_variant(member.key, names.names)));
    if (!member.value.is_null()) return fail(type_error(member.value, "unit"));
    return *index;
  }
  return fail(type_error(v, enum_expecting(names)));
}

Result<std::string> json_read_string(Reader& r) { return read<std::string>(r); }

Result<std::optional<std::string>> json_read_option_string(Reader& r) { return read<std::optional<std::string>>(r); }

Result<std::vector<std::string>> json_read_string_list(Reader& r) { return read<std::vector<std::string>>(r); }

Result<bool> json_read_bool(Reader& r) { return read<bool>(r); }

Result<std::optional<bool>> json_read_option_bool(Reader& r) { return read<std::optional<bool>>(r); }

Result<std::int32_t> json_read_i32(Reader& r) { return read<std::int32_t>(r); }

Result<UtcDateTime> json_read_datetime(Reader& r) { return read<UtcDateTime>(r); }

Result<std::optional<UtcDateTime>> json_read_option_datetime(Reader& r) { return read<std::optional<UtcDateTime>>(r); }

Status json_skip_value(Reader& r) { return r.skip_value(); }

}  // namespace vantrell::json
