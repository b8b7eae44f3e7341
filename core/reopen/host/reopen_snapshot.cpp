#include "core/reopen/host/reopen_snapshot.h"

#include <array>
#include <unordered_set>

#include "core/base/ui_language.h"
#include "core/reopen/reopen_path_key.h"

namespace vantrell {

namespace {

struct PlaceLabel {
  std::string_view path;
  std::string_view chinese;
  std::string_view english;
};
constexpr std::array<PlaceLabel, 4> kPlaceLabels = {{
    {"shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", "此电脑", "This PC"},
    {"shell:::{679f85cb-0220-4080-b29b-5540cc05aab6}", "主文件夹", "Home"},
    {"shell:::{645FF040-5081-101B-9F08-00AA002F954E}", "回收站", "Recycle Bin"},
    {"shell:::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}", "网络", "Network"},
}};

}  // namespace

std::string reopen_entry_title(std::string_view path, const std::vector<ExplorerWindow>& opened) {
  // Only a shell location can have a shell place's key (or an open window's
  // title); any other path is named by its last component.
  if (is_shell_namespace_key(path)) {
    static const std::array<std::string, kPlaceLabels.size()> place_keys = [] {
      std::array<std::string, kPlaceLabels.size()> keys;
      for (std::size_t i = 0; i < kPlaceLabels.size(); ++i) keys[i] = reopen_path_key(kPlaceLabels[i].path);
      return keys;
    }();
    const std::string key = reopen_path_key(path);
    for (std::size_t i = 0; i < kPlaceLabels.size(); ++i) {
      if (place_keys[i] == key) return std::string(bilingual(kPlaceLabels[i].chinese, kPlaceLabels[i].english));
    }
    for (const ExplorerWindow& window : opened) {
      if (!window.title.empty() && reopen_path_key(window.path) == key) return window.title;
    }
    return std::string(path);
  }
  std::string_view rest = path;
  while (!rest.empty() && (rest.back() == '\\' || rest.back() == '/')) rest.remove_suffix(1);
  const auto cut = rest.find_last_of("\\/");
  const std::string_view last = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  return last.empty() ? std::string(path) : std::string(last);
}

json::Value reopen_exclusion_value(const ReopenExclusion& rule) {
  json::Object out;
  out.push_back("path", rule.path);
  out.push_back("includeChildren", rule.include_children);
  out.push_back("revision", rule.revision);
  return out;
}

json::Value build_reopen_snapshot(const std::vector<ReopenHistoryEntry>& rows,
                                  const std::vector<ExplorerWindow>& opened,
                                  const std::vector<ReopenExclusion>& rules, const ReopenSettings& settings) {
  std::unordered_set<std::string> open_keys;
  for (const ExplorerWindow& window : opened) open_keys.insert(reopen_path_key(window.path));
  json::Array entries;
  for (const ReopenHistoryEntry& row : rows) {
    json::Object entry;
    entry.push_back("title", reopen_entry_title(row.path, opened));
    entry.push_back("path", row.path);
    entry.push_back("recordedAt", row.recorded_at);
    entry.push_back("opened", open_keys.contains(reopen_path_key(row.path)));
    entries.push_back(std::move(entry));
  }
  json::Array open_list;
  for (const ExplorerWindow& window : opened) {
    json::Object entry;
    entry.push_back("path", window.path);
    entry.push_back("title", reopen_entry_title(window.path, opened));
    entry.push_back("hwnd", static_cast<std::int64_t>(window.hwnd));
    open_list.push_back(std::move(entry));
  }
  json::Array exclusions;
  for (const ReopenExclusion& rule : rules) exclusions.push_back(reopen_exclusion_value(rule));
  json::Object out;
  out.push_back("entries", std::move(entries));
  out.push_back("opened", std::move(open_list));
  out.push_back("exclusions", std::move(exclusions));
  out.push_back("recording", settings.save_re_open_history);
  out.push_back("historyLimit", settings.re_open_history_limit);
  out.push_back("menuLimit", settings.re_open_menu_limit);
  out.push_back("showMenu", settings.re_open_show_menu);
  return out;
}

}  // namespace vantrell
