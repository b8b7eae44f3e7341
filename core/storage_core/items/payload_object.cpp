#include "core/storage_core/items/payload_object.h"

#include "core/json/json_codec.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {

namespace {

std::unexpected<Error> invalid_field(std::string_view key) {
  return fail(Error::core_storage("Invalid payload field " + std::string(key) + "."));
}

// Reads the stored value text: null, or what `read` takes, followed by white
// space only.
template <class T, class Read>
Result<std::optional<T>> read_field(const PayloadObject& payload, std::string_view key, Read read) {
  auto found = payload.find(key);
  if (found == payload.end()) return std::optional<T>();
  json::Reader reader(found->second);
  if (reader.peek() == 'n') {
    if (!reader.read_null() || !reader.finish()) return invalid_field(key);
    return std::optional<T>();
  }
  auto value = read(reader);
  if (!value || !reader.finish()) return invalid_field(key);
  return std::optional<T>(std::move(*value));
}

}  // namespace

Result<PayloadObject> parse_payload_object(std::string_view text) {
  const std::unexpected<Error> invalid = fail(Error::core_storage(std::string(kInvalidPayloadMessage)));
  json::Reader reader(text);
  if (reader.peek() != '{' || !reader.enter_object()) return invalid;
  PayloadObject payload;
  std::string scratch;
  for (bool first = true;; first = false) {
    auto key = reader.next_key(first, scratch);
    if (!key) return invalid;
    if (!*key) break;
    std::string name(**key);
    if (!reader.expect_colon()) return invalid;
    auto value = reader.read_raw_value();
    if (!value) return invalid;
    if (!payload.emplace(std::move(name), std::string(*value)).second) return invalid;
  }
  if (!reader.finish()) return invalid;
  return payload;
}

Result<std::optional<std::vector<std::string>>> payload_paths(const PayloadObject& payload) {
  return read_field<std::vector<std::string>>(payload, "paths",
                                              [](json::Reader& reader) { return json::json_read_string_list(reader); });
}

Result<std::optional<std::string>> payload_optional_text(const PayloadObject& payload, std::string_view key) {
  return read_field<std::string>(payload, key, [](json::Reader& reader) { return json::json_read_string(reader); });
}

std::string payload_object_text(const PayloadObject& payload) {
  std::string text = "{";
  for (const auto& [key, value] : payload) {
    if (text.size() > 1) text += ',';
    text += json::json_quote_string(key);
    text += ':';
    text += value;
  }
  text += '}';
  return text;
}

void payload_set_text(PayloadObject& payload, std::string_view key, std::string_view text) {
  payload.insert_or_assign(std::string(key), json::json_quote_string(text));
}

void payload_set_paths(PayloadObject& payload, const std::vector<std::string>& paths) {
  std::string array = "[";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) array += ',';
    array += json::json_quote_string(paths[i]);
  }
  array += ']';
  payload.insert_or_assign("paths", std::move(array));
}

void payload_set_optional_text(PayloadObject& payload, std::string_view key, const std::optional<std::string>& text) {
  if (text) {
    payload_set_text(payload, key, *text);
  } else {
    payload.insert_or_assign(std::string(key), "null");
  }
}

}  // namespace vantrell
