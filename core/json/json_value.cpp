#include "core/json/json_value.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vantrell::json {

Object::Object(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(const Object&) = default;
Object& Object::operator=(Object&&) noexcept = default;
Object::~Object() = default;

void Object::reserve(std::size_t n) { members_.reserve(n); }

void Object::push_back(std::string key, Value value) { members_.push_back(Member{std::move(key), std::move(value)}); }

void Object::insert_or_assign(std::string key, Value value) {
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  push_back(std::move(key), std::move(value));
}

const Value* Object::find(std::string_view key) const {
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    if (it->key == key) return &it->value;
  }
  return nullptr;
}

Value* Object::find(std::string_view key) {
  return const_cast<Value*>(static_cast<const Object&>(*this).find(key));
}

std::size_t Object::count(std::string_view key) const {
  std::size_t n = 0;
  for (const Member& m : members_) n += m.key == key ? 1 : 0;
  return n;
}

std::size_t Object::erase(std::string_view key) {
  return std::erase_if(members_, [&](const Member& m) { return m.key == key; });
}

bool operator==(const Object& a, const Object& b) { return a.members_ == b.members_; }

Value::Value(Array a) : data_(std::move(a)) {}
Value::Value(Object o) : data_(std::move(o)) {}

Value::Value(double d) {
  if (std::isfinite(d)) data_ = NumberText{format_f64(d)};
}

Value Value::number_literal(std::string text) {
  Value v;
  v.data_ = NumberText{std::move(text)};
  return v;
}

const std::string* Value::number_text() const {
  const auto* n = std::get_if<NumberText>(&data_);
  return n ? &n->text : nullptr;
}

std::optional<std::int64_t> Value::as_i64() const {
  const std::string* text = number_text();
  return text ? parse_i64_literal(*text) : std::nullopt;
}

std::optional<std::uint64_t> Value::as_u64() const {
  const std::string* text = number_text();
  return text ? parse_u64_literal(*text) : std::nullopt;
}

std::optional<double> Value::as_f64() const {
  const std::string* text = number_text();
  if (!text) return std::nullopt;
  double d = 0;
  const char* first = text->data();
  const char* last = first + text->size();
  auto [ptr, ec] = std::from_chars(first, last, d);
  if (ec != std::errc() || ptr != last || !std::isfinite(d)) return std::nullopt;
  return d;
}

const Value* Value::find(std::string_view key) const {
  const Object* o = as_object();
  return o ? o->find(key) : nullptr;
}

bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

namespace {

// Splits an optional sign from a run of decimal digits; false for anything else.
bool split_integer_literal(std::string_view text, bool& negative, std::string_view& digits) {
  negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  digits = text;
  return true;
}

}  // namespace

std::optional<std::uint64_t> parse_u64_literal(std::string_view text) {
  bool negative = false;
  std::string_view digits;
  if (!split_integer_literal(text, negative, digits)) return std::nullopt;
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  if (negative && value != 0) return std::nullopt;
  return value;
}

std::optional<std::int64_t> parse_i64_literal(std::string_view text) {
  bool negative = false;
  std::string_view digits;
  if (!split_integer_literal(text, negative, digits)) return std::nullopt;
  std::uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(INT64_MAX);
  if (!negative) {
    if (magnitude > kMaxPositive) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMaxPositive + 1) return std::nullopt;
  if (magnitude == kMaxPositive + 1) return INT64_MIN;
  return -static_cast<std::int64_t>(magnitude);
}

std::string format_f64(double d) {
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
  std::string text(buffer, ec == std::errc() ? ptr : buffer);
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";  // 'n': inf/nan never reach here
  return text;
}

}  // namespace vantrell::json
