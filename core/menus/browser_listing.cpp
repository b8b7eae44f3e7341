#include "core/menus/browser_listing.h"

#include <algorithm>
#include <array>
#include <utility>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "core/menus/browser_path.h"
#include "core/menus/os_error_text.h"
#include "core/menus/path_probes.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

constexpr std::uint32_t kOfflineOrRecall =
    platform::kAttrOffline | platform::kAttrRecallOnOpen | platform::kAttrRecallOnDataAccess;

struct KindRow {
  std::string_view kind;
  std::array<std::string_view, 24> extensions;
};

constexpr std::array<KindRow, 7> kKinds = {{
    {"link", {"lnk", "url"}},
    {"image", {"png", "jpg", "jpeg", "gif", "bmp", "tif", "tiff", "ico", "svg", "webp", "avif", "heic"}},
    {"video", {"mp4", "mkv", "mov", "avi", "wmv", "m4v", "webm"}},
    {"audio", {"mp3", "wav", "aac", "ogg", "m4a", "wma", "flac"}},
    {"archive", {"zip", "rar", "7z", "tar", "gz", "bz2", "xz"}},
    {"pdf", {"pdf"}},
    {"code", {"c",    "h",   "rs",  "cs",  "js",  "ts",   "py",  "sh",  "md",   "cpp", "hpp",  "jsx",
              "tsx",  "ps1", "yml", "xml", "css", "sql",  "txt", "log", "json", "yaml", "toml", "html"}},
}};

std::string cannot_read(std::uint32_t code) {
  return std::string(bilingual("无法读取目录：", "Cannot read this folder:")) + " " + os_error_text(code);
}

// Unicode lower case; ASCII names skip ICU.
std::string sort_key(std::string_view name) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return text::ascii_lower(name);
  }
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace

std::string_view browser_file_kind(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "file";
  const std::string_view extension = name.substr(dot + 1);
  if (extension.empty() || extension.size() > 4) return "file";
  const std::string lower = text::ascii_lower(extension);
  for (const KindRow& row : kKinds) {
    for (std::string_view e : row.extensions) {
      if (!e.empty() && e == lower) return row.kind;
    }
  }
  return "file";
}

std::int64_t filetime_to_unix_ms(std::uint64_t filetime) {
  const std::int64_t ticks = static_cast<std::int64_t>(filetime) - 116444736000000000LL;
  return ticks / 10000;
}

std::expected<BrowserListing, std::string> list_browser_folder(platform::FileSystem& fs, std::string_view path,
                                                               std::size_t max_entries) {
  auto normal = normalize_browser_folder_path(path);
  if (!normal) return std::unexpected(normal.error());
  const auto attributes = fs.info(*normal, false);
  if (!attributes) return std::unexpected(cannot_read(attributes.error().code));
  if ((attributes->attributes & kOfflineOrRecall) != 0) {
    return std::unexpected(std::string(bilingual("目录处于离线或云端占位状态，尚未读取内容。",
                                                 "This folder is offline or a cloud placeholder; its contents were not read.")));
  }
  if (!attributes->is_directory()) {
    return std::unexpected(std::string(bilingual("该路径不是目录。", "This path is not a folder.")));
  }
  auto listed = fs.list_directory_at_most(*normal, max_entries);
  if (!listed) return std::unexpected(cannot_read(listed.error().code));

  const std::string prefix = normal->ends_with('\\') ? *normal : *normal + "\\";
  struct Keyed {
    std::string key;
    BrowserEntry entry;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(listed->entries.size());
  for (platform::DirectoryEntry& item : listed->entries) {
    const platform::FileInfo& info = item.info;
    const bool reparse = (info.attributes & platform::kAttrReparsePoint) != 0;
    const bool link = reparse && ((info.reparse_tag & platform::kReparseTagNameSurrogateBit) != 0 ||
                                  (info.attributes & kOfflineOrRecall) == 0);
    BrowserEntry entry;
    entry.is_dir = info.is_directory();
    entry.kind = link ? "link" : entry.is_dir ? "folder" : std::string(browser_file_kind(item.name));
    if (!link && !entry.is_dir) entry.size_bytes = info.size;
    entry.modified_unix_ms = filetime_to_unix_ms(info.last_write_time);
    entry.path = prefix + item.name;
    std::string key = sort_key(item.name);
    entry.name = std::move(item.name);
    keyed.push_back({std::move(key), std::move(entry)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.entry.is_dir != b.entry.is_dir) return a.entry.is_dir;
    if (a.key != b.key) return a.key < b.key;
    return a.entry.name < b.entry.name;
  });

  BrowserListing listing;
  listing.path = std::move(*normal);
  listing.truncated = listed->truncated;
  listing.entries.reserve(keyed.size());
  for (Keyed& k : keyed) listing.entries.push_back(std::move(k.entry));
  return listing;
}

std::expected<BrowserListing, std::string> read_browser_folder(std::shared_ptr<platform::FileSystem> fs, Clock& clock,
                                                               std::string_view path) {
  auto normal = normalize_browser_folder_path(path);
  if (!normal) return std::unexpected(normal.error());
  if (normal->starts_with("\\\\")) {
    const auto listable = folder_listable_within(fs, clock, *normal, std::chrono::milliseconds(100));
    if (!listable) return std::unexpected(cannot_read(platform::kErrorTimeout));
  }
  return list_browser_folder(*fs, *normal);
}

}  // namespace vantrell
