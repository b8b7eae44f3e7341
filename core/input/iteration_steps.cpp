#include "core/input/iteration_steps.h"

#include "core/base/text.h"

namespace vantrell {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Bytes of the drive or UNC prefix and the root that precede the ordinary
// components.
std::size_t path_prefix_length(std::string_view path) {
  std::size_t at = 0;
  if (path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) && (path[2] == '?' || path[2] == '.') &&
      is_separator(path[3])) {
    at = 4;  // a device or verbatim prefix; a drive may follow
  } else if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    // \\server\share: both names belong to the prefix.
    at = 2;
    for (int names = 0; names < 2; ++names) {
      while (at < path.size() && !is_separator(path[at])) ++at;
      if (names == 0 && at < path.size()) ++at;
    }
    return at;
  }
  if (path.size() >= at + 2 && path[at + 1] == ':' &&
      ((path[at] >= 'A' && path[at] <= 'Z') || (path[at] >= 'a' && path[at] <= 'z'))) {
    at += 2;
  }
  return at;
}

}  // namespace

std::unordered_map<std::string, std::size_t> first_request_positions(const std::vector<std::string>& ids) {
  std::unordered_map<std::string, std::size_t> positions;
  for (std::size_t i = 0; i < ids.size(); ++i) positions.try_emplace(ids[i], i);
  return positions;
}

std::optional<RichEditSegment> next_rich_edit_segment(const std::vector<RichEditNode>& nodes, std::size_t& position) {
  while (position < nodes.size()) {
    const RichEditNode& node = nodes[position++];
    switch (node.kind) {
      case RichEditNodeKind::Other:
        continue;
      case RichEditNodeKind::Image:
      case RichEditNodeKind::File:
        return RichEditSegment{"", node.path, node.kind};
      default:
        return RichEditSegment{node.text, "", node.kind};
    }
  }
  return std::nullopt;
}

std::optional<std::string> next_non_blank_line(std::string_view text, std::size_t& position) {
  while (position < text.size()) {
    const std::size_t end = std::min(text.find('\n', position), text.size());
    std::string_view line = text.substr(position, end - position);
    position = end < text.size() ? end + 1 : text.size();
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!text::is_blank(line)) return std::string(line);
  }
  return std::nullopt;
}

std::optional<KnownFolderRoot> next_known_folder_root(
    const std::vector<KnownFolderEntry>& folders, std::size_t& position,
    const std::function<std::optional<std::string>(std::string_view folder_id)>& resolve,
    const std::function<std::optional<std::string>(std::string_view path)>& normalize) {
  while (position < folders.size()) {
    const KnownFolderEntry& folder = folders[position++];
    const std::optional<std::string> path = resolve(folder.folder_id);
    if (!path) continue;
    if (std::optional<std::string> normalized = normalize(*path)) return KnownFolderRoot{*normalized, folder.label};
  }
  return std::nullopt;
}

std::optional<std::pair<std::string, std::uint8_t>> next_device_kind_override(const json::Value& overrides,
                                                                              std::size_t& position) {
  const json::Object* members = overrides.as_object();
  if (members == nullptr) return std::nullopt;
  while (position < members->size()) {
    const json::Member& member = members->members()[position++];
    const std::string* value = member.value.as_string();
    if (value == nullptr) continue;
    if (*value == "phone") return std::pair<std::string, std::uint8_t>{member.key, 3};
    if (*value == "laptop") return std::pair<std::string, std::uint8_t>{member.key, 2};
    if (*value == "desktop") return std::pair<std::string, std::uint8_t>{member.key, 1};
  }
  return std::nullopt;
}

std::optional<std::string> next_lower_path_component(std::string_view path, std::size_t& position) {
  if (position == 0) position = path_prefix_length(path);
  while (position < path.size()) {
    std::size_t end = position;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view component = path.substr(position, end - position);
    position = end < path.size() ? end + 1 : end;
    if (component.empty() || component == "." || component == "..") continue;
    return text::ascii_lower(component);
  }
  return std::nullopt;
}

std::string fold_slot_name(std::string_view name) { return text::ascii_lower(text::trim(name)); }

std::optional<std::pair<std::string, std::string>> next_matching_pair(
    const std::vector<std::pair<std::string, std::string>>& first,
    const std::vector<std::pair<std::string, std::string>>& second, std::size_t& position, std::string_view a,
    std::string_view b) {
  while (position < first.size() + second.size()) {
    const std::size_t at = position++;
    const auto& entry = at < first.size() ? first[at] : second[at - first.size()];
    if (entry.first == a && entry.second == b) return entry;
  }
  return std::nullopt;
}

}  // namespace vantrell
