#include "core/host/restart_environment.h"

#include <algorithm>
#include <utility>

#include "core/base/base64url.h"
#include "core/base/text.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "platform/temp_file.h"
#include "platform/windows_path.h"

namespace vantrell {
namespace {

constexpr std::string_view kManagedPrefixes[] = {"HALVORSTEN_LISKER_", "WENDLEBROOKS_VANTRELL_LISKER_",
                                                 "VANTRELL_LISKER_", "WEBVIEW2_"};
constexpr std::string_view kManagedExactName = "VYX_VANTRELL_ALLOW_DEBUG_ELEVATION";
constexpr std::string_view kDataRootVariable = "HALVORSTEN_LISKER_DATA_ROOT";

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool is_marker(std::string_view argument) { return argument.starts_with(kRestartEnvironmentPrefix); }

Error invalid_marker() { return Error::other("Invalid restart environment marker."); }

// The value as it travels: valid Unicode (replacement characters for the
// rest), the data-root override absolute.
std::string carried_value(std::string_view upper_name, std::string_view value, std::string_view current_directory) {
  std::string text = text::utf16_to_utf8(text::utf8_to_utf16(value));
  if (upper_name == kDataRootVariable && !text.empty() && !platform::is_absolute_windows_path(text) &&
      !current_directory.empty()) {
    return join_windows_path(current_directory, text);
  }
  return text;
}

}  // namespace

bool is_restart_managed_variable(std::string_view name) {
  if (name.empty()) return false;
  const std::string upper = upper_ascii(name);
  if (upper == kManagedExactName) return true;
  return std::any_of(std::begin(kManagedPrefixes), std::end(kManagedPrefixes),
                     [&](std::string_view prefix) { return upper.starts_with(prefix); });
}

std::string restart_overrides_json(const platform::Environment::Variables& variables,
                                   std::string_view current_directory) {
  std::vector<std::pair<std::string, std::string>> members;
  for (const auto& [name, value] : variables) {
    if (!is_restart_managed_variable(name)) continue;
    std::string upper = upper_ascii(name);
    std::string carried = carried_value(upper, value, current_directory);
    members.emplace_back(std::move(upper), std::move(carried));
  }
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  json::Writer writer;
  writer.begin_object();
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Of equal names the one later in the environment block stays.
    if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;
    writer.key(members[i].first);
    writer.string(members[i].second);
  }
  writer.end_object();
  return writer.take();
}

void append_restart_environment_marker(std::vector<std::string>& arguments,
                                       const platform::Environment& environment,
                                       std::string_view current_directory) {
  std::erase_if(arguments, [](const std::string& argument) { return is_marker(argument); });
  const std::string overrides = restart_overrides_json(environment.snapshot(), current_directory);
  arguments.push_back(std::string(kRestartEnvironmentPrefix) + base64url_encode(overrides));
}

Result<std::vector<std::string>> apply_restart_environment(platform::Environment& environment,
                                                           std::span<const std::string> arguments) {
  const auto first = std::find_if(arguments.begin(), arguments.end(),
                                  [](const std::string& argument) { return is_marker(argument); });
  if (first == arguments.end()) return std::vector<std::string>(arguments.begin(), arguments.end());
  if (std::any_of(first + 1, arguments.end(), [](const std::string& argument) { return is_marker(argument); })) {
    return fail(invalid_marker());
  }

  const std::string_view encoded = std::string_view(*first).substr(kRestartEnvironmentPrefix.size());
  if (encoded.size() > kMaxRestartEnvironmentBytes) return fail(invalid_marker());
  const std::optional<std::string> bytes = base64url_decode(encoded);
  if (!bytes) return fail(invalid_marker());
  auto parsed = json::json_from_slice(*bytes);
  if (!parsed || !parsed->is_object()) return fail(invalid_marker());

  // The last value of a repeated name counts; every member is checked before
  // anything changes.
  std::vector<std::pair<std::string, std::string>> overrides;
  for (const auto& member : *parsed->as_object()) {
    const std::string* value = member.value.as_string();
    if (!value) return fail(invalid_marker());
    std::erase_if(overrides, [&](const auto& entry) { return entry.first == member.key; });
    overrides.emplace_back(member.key, *value);
  }
  for (const auto& [name, value] : overrides) {
    const bool bad_name = !is_restart_managed_variable(name) || name.find('=') != std::string::npos ||
                          name.find('\0') != std::string::npos;
    if (bad_name || value.find('\0') != std::string::npos) {
      return fail(Error::other("Invalid restart environment override."));
    }
  }

  for (const auto& [name, value] : environment.snapshot()) {
    if (is_restart_managed_variable(name)) environment.remove(name);
  }
  std::sort(overrides.begin(), overrides.end());
  for (const auto& [name, value] : overrides) (void)environment.set(name, value);

  std::vector<std::string> rest;
  for (const std::string& argument : arguments) {
    if (!is_marker(argument)) rest.push_back(argument);
  }
  return rest;
}

}  // namespace vantrell
