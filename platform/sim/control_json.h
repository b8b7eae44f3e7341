#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/error.h"

namespace vantrell::json {
class Writer;
}  // namespace vantrell::json

// The small JSON of the simulated desktop's control lines: one value per
// line, object members in their order, numbers kept as written. Read and
// written through core/json.
namespace vantrell::platform::sim {

class ControlJson {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  ControlJson() = default;
  static ControlJson null() { return {}; }
  static ControlJson boolean(bool v);
  static ControlJson number(std::int64_t v);
  static ControlJson number_u64(std::uint64_t v);
  // A number from its literal text, as read.
  static ControlJson number_literal(std::string text);
  static ControlJson string(std::string v);
  static ControlJson array();
  static ControlJson object();

  Kind kind() const { return kind_; }
  bool is_object() const { return kind_ == Kind::Object; }

  // Objects: adds or replaces a member, keeping the first position.
  ControlJson& set(std::string key, ControlJson value);
  const ControlJson* find(std::string_view key) const;
  const std::vector<std::pair<std::string, ControlJson>>& members() const { return members_; }
  // Arrays.
  ControlJson& push(ControlJson value);
  const std::vector<ControlJson>& items() const { return items_; }

  std::optional<bool> as_bool() const;
  std::optional<std::int64_t> as_i64() const;
  std::optional<std::uint64_t> as_u64() const;
  std::optional<std::string> as_string() const;

  // Member shortcuts; none when absent or of another kind.
  std::optional<std::string> string_at(std::string_view key) const;
  std::optional<std::int64_t> i64_at(std::string_view key) const;
  std::optional<std::uint64_t> u64_at(std::string_view key) const;
  std::optional<bool> bool_at(std::string_view key) const;

  // One line of compact JSON without the line feed.
  std::string dump() const;

 private:
  void write(json::Writer& out) const;

  Kind kind_ = Kind::Null;
  bool bool_ = false;
  std::string text_;  // the number as written, or the string
  std::vector<ControlJson> items_;
  std::vector<std::pair<std::string, ControlJson>> members_;
};

// Parses exactly one value (white space around it allowed).
Result<ControlJson> parse_control_json(std::string_view text);

}  // namespace vantrell::platform::sim
