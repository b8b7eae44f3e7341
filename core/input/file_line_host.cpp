#include "core/input/file_line_host.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "core/host/host_events.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

constexpr std::string_view kNotAFolderChinese = "绳上只挂文件夹，请选择可访问的文件夹";
constexpr std::string_view kNotAFolderEnglish = "Only accessible folders can be added to the line";
constexpr std::string_view kNoFileMenuMessage = "文件菜单配置不可用。";

std::string_view strip_quotes(std::string_view s) {
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  return s;
}

std::string unquoted(std::string_view text) { return std::string(text::trim(strip_quotes(text::trim(text)))); }

std::string not_a_folder_message() {
  return std::string(ui_language() == kUiLanguageEnglish ? kNotAFolderEnglish : kNotAFolderChinese);
}

// One read-modify-write of the lines; `change` edits them and gives the
// answer.
template <class T>
std::expected<T, std::string> edit_lines(const Host& host, const std::function<T(std::vector<std::string>&)>& change) {
  std::lock_guard edit_lock(host.cells->file_menu_edit_lock);
  FileLineConfigAccess access;
  FileLineConfigAccess::Copy copy;
  FileMenuSettings settings;
  {
    auto state = lock_host_state(*host.shared);
    if (const auto* registered = state->parts.find<FileLineConfigAccess>()) access = *registered;
    if (!access.copy || !access.replace) return std::unexpected(std::string(kNoFileMenuMessage));
    auto copied = access.copy(*state);
    if (!copied) return std::unexpected(std::move(copied.error()));
    copy = std::move(*copied);
    settings = state->config.global.file_menu;
  }
  T answer = change(copy.paths.lines);
  settings.files = join_crlf(copy.paths.lines);
  Status saved = access.save ? access.save(host, copy.paths, settings, copy.config_path)
                             : save_file_menu_config(ConfigIo{*host.shared->desktop->fs, host.shared->clock},
                                                     copy.paths, settings, copy.config_path);
  if (!saved) return std::unexpected(std::move(saved.error().message));
  {
    auto state = lock_host_state(*host.shared);
    access.replace(*state, copy.paths);
    state->config.global.file_menu = settings;
  }
  json::Object payload;
  payload.push_back("configId", "menu_file");
  notify_host_event(*host.shared, "nativeSettingsChanged", std::move(payload));
  return answer;
}

std::size_t insertion_index(const std::vector<std::string>& lines, const std::optional<std::string>& anchor) {
  if (anchor) {
    if (auto found = find_file_line_entry(lines, *anchor)) return *found;
  }
  return lines.size();
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

bool is_file_line_entry(std::string_view line) {
  const std::string_view trimmed = text::trim(line);
  if (trimmed.empty() || trimmed.front() == '#') return false;
  return !std::ranges::all_of(trimmed, [](char c) { return c == '-'; });
}

std::string reduce_file_line_path(std::string_view text) {
  std::string reduced = unquoted(text);
  while (!reduced.empty() && (reduced.back() == '\\' || reduced.back() == '/')) reduced.pop_back();
  return reduced;
}

std::optional<std::size_t> find_file_line_entry(const std::vector<std::string>& lines, std::string_view path) {
  const std::string wanted = reduce_file_line_path(path);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_file_line_entry(lines[i]) && text::equals_ascii_ci(reduce_file_line_path(lines[i]), wanted)) return i;
  }
  return std::nullopt;
}

std::expected<std::string, std::string> validate_file_line_folder(const Host& host, std::string_view text) {
  std::string folder = unquoted(text);
  if (folder.empty() || folder.find_first_of(std::string_view("\0\n\r", 3)) != std::string::npos) {
    return std::unexpected(not_a_folder_message());
  }
  if (text::starts_with_ascii_ci(folder, "shell:") || folder.starts_with("::")) return folder;
  const auto info = host.shared->desktop->fs->info(folder, true);
  if (!info || !info->is_directory()) return std::unexpected(not_a_folder_message());
  return folder;
}

std::expected<bool, std::string> add_file_line_folder(const Host& host, std::string_view path,
                                                      const std::optional<std::string>& anchor) {
  auto folder = validate_file_line_folder(host, path);
  if (!folder) return std::unexpected(std::move(folder.error()));
  return edit_lines<bool>(host, [&](std::vector<std::string>& lines) {
    if (find_file_line_entry(lines, *folder)) return true;
    const std::size_t at = insertion_index(lines, anchor);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), *folder);
    return false;
  });
}

std::expected<std::uint64_t, std::string> add_file_line_folders(const Host& host,
                                                                const std::vector<std::string>& paths,
                                                                const std::optional<std::string>& anchor) {
  if (paths.empty()) return 0;
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    auto folder = validate_file_line_folder(host, path);
    if (!folder) return std::unexpected(std::move(folder.error()));
    folders.push_back(std::move(*folder));
  }
  return edit_lines<std::uint64_t>(host, [&](std::vector<std::string>& lines) {
    std::size_t at = insertion_index(lines, anchor);
    std::uint64_t inserted = 0;
    for (const std::string& folder : folders) {
      if (find_file_line_entry(lines, folder)) continue;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), folder);
      ++at;
      ++inserted;
    }
    return inserted;
  });
}

std::expected<bool, std::string> move_file_line_folder(const Host& host, std::string_view path,
                                                       const std::optional<std::string>& anchor) {
  return edit_lines<bool>(host, [&](std::vector<std::string>& lines) {
    const auto old_index = find_file_line_entry(lines, path);
    if (!old_index) return false;
    std::size_t target = lines.size();
    if (anchor) {
      const auto found = find_file_line_entry(lines, *anchor);
      if (!found) return false;
      target = *found;
    }
    const std::size_t new_index = *old_index < target ? target - 1 : target;
    if (new_index == *old_index) return false;
    std::string moved = std::move(lines[*old_index]);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*old_index));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(new_index), std::move(moved));
    return true;
  });
}

std::expected<std::optional<FileLineRemoval>, std::string> remove_file_line_folder(const Host& host,
                                                                                   std::string_view path) {
  return edit_lines<std::optional<FileLineRemoval>>(
      host, [&](std::vector<std::string>& lines) -> std::optional<FileLineRemoval> {
        const auto index = find_file_line_entry(lines, path);
        if (!index) return std::nullopt;
        FileLineRemoval removal;
        removal.index = *index;
        removal.prev_distance = *index;
        for (std::size_t i = *index; i-- > 0;) {
          if (is_file_line_entry(lines[i])) {
            removal.prev_entry = lines[i];
            removal.prev_distance = *index - i;
            break;
          }
        }
        removal.next_distance = lines.size() - *index - 1;
        for (std::size_t i = *index + 1; i < lines.size(); ++i) {
          if (is_file_line_entry(lines[i])) {
            removal.next_entry = lines[i];
            removal.next_distance = i - *index;
            break;
          }
        }
        removal.removed = std::move(lines[*index]);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*index));
        return removal;
      });
}

std::expected<bool, std::string> insert_file_line_folder(const Host& host, const FileLinePlacement& placement) {
  return edit_lines<bool>(host, [&](std::vector<std::string>& lines) {
    if (find_file_line_entry(lines, placement.folder)) return false;
    const auto next = placement.next_anchor ? find_file_line_entry(lines, *placement.next_anchor) : std::nullopt;
    const auto prev = placement.prev_anchor ? find_file_line_entry(lines, *placement.prev_anchor) : std::nullopt;
    std::uint64_t position = placement.fallback_index;
    if (next) {
      const std::uint64_t back = placement.next_back == 0 ? 0 : placement.next_back - 1;
      position = *next > back ? *next - back : 0;
    } else if (prev) {
      position = saturating_add(*prev, placement.prev_forward);
    }
    const std::size_t at = static_cast<std::size_t>(std::min<std::uint64_t>(position, lines.size()));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), placement.folder);
    return true;
  });
}

void register_file_line_config_access(HostRegistrations& registrations, FileLineConfigAccess access) {
  auto shared = std::make_shared<FileLineConfigAccess>(std::move(access));
  registrations.state_parts.push_back(
      {std::type_index(typeid(FileLineConfigAccess)), [shared] { return std::static_pointer_cast<void>(shared); }});
}

}  // namespace vantrell
