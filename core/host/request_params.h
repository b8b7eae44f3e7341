#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/date_time.h"
#include "core/base/error.h"
#include "core/json/json_value.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"
#include "platform/fs.h"

// What the host's request handlers share: reading parameters with their
// alias names, time filters, the expected-revision check before an edit is
// stored, the texts of store errors, and small record helpers. Parameters
// that are not a JSON object count as an empty set.
namespace vantrell {

// The text under `key` when it is a non-empty string (not trimmed); else
// "<key> is required.".
Result<std::string> require_string_param(const json::Value& params, std::string_view key);

// The first usable alias as a signed 64-bit number; 0 when none is. Numbers
// above the signed range travel as the same 64 bits (window handles);
// decimal strings with an optional sign are read, without that fallback.
std::int64_t json_params_lookup(const json::Value& params, std::span<const std::string_view> aliases);

// "initialPath", else "InitialPath", trimmed; nothing when blank or not text.
std::optional<std::string> parse_initial_path_param(const json::Value& params);

struct TitleNotGiven {};
struct TitleCleared {};
using TitleChange = std::variant<TitleNotGiven, TitleCleared, std::string>;
// Absent: not given; null or blank: cleared; text: set (trimmed when asked);
// anything else: "标题必须是字符串或 null。".
Result<TitleChange> parse_title_param(const json::Value* value, bool trim);

// A time filter: an RFC 3339 date-time, or a "%Y-%m-%d" date meaning local
// midnight of that day. Anything else is no filter.
std::optional<UtcDateTime> parse_time_filter_value(const json::Value* value);
std::optional<UtcDateTime> parse_time_filter_text(std::string_view text);

// The caller's `expectedRevision` against the stored record. Records of the
// newer layout ("core2:" tokens) must name it; older ones are checked only
// when it is given. A refusal starts with "WRITE_CONFLICT:".
Status check_clip_revision(const json::Value& params, const ClipRecord& record,
                           const std::optional<std::string>& stored_revision);
Status check_favorite_revision(const json::Value& params, const FavorRecord& record,
                               const std::optional<std::string>& stored_revision);

// A not-found error as the operation's own text; any other as its display text.
std::string describe_store_error(const Error& error);
std::string describe_favorite_error(const Error& error);
std::string describe_panel_item_error(const Error& error);
std::string describe_panel_folder_error(const Error& error);

bool is_copy_click_action(std::string_view action);
bool is_paste_click_action(std::string_view action);

// The first path of a file list, else the image path, else "".
std::string record_primary_path(const ClipRecord& record);

// The first target always takes `first`; the second takes `second` only when
// it is a non-empty text.
void apply_optional_pair(const std::pair<std::string, std::optional<std::string>>& pair, std::string& first_target,
                         std::optional<std::string>& second_target);

// Keeps an edited record's HTML and source URL in step. New HTML is merged
// into the stored document, its header naming the new URL when that differs
// from the stored one; without a new URL the stored one stays, else the new
// HTML's own. A new URL alone rewrites the header of a stored CF_HTML text.
void resolve_html_source_url(std::optional<std::string>& html, std::optional<std::string>& url,
                             const std::optional<std::string>& new_html, const std::optional<std::string>& new_url);

// One entry of a file list as `clip.items.files.list` answers it.
struct FileEntry {
  std::string path;
  std::string name;
  bool exists = false;
  std::optional<std::uint64_t> size_bytes;
  std::string size_text;
};
json::Value file_entry_to_value(const FileEntry& entry);
// "512B", "1.5KB", "976.56KB", "1024KB" (for 1,048,575 bytes), "1MB".
std::string format_file_size(std::uint64_t bytes);

// Turns a stored path into the path to use, or refuses it.
using AccessiblePathResolver = std::function<Result<std::string>(std::string_view)>;
// Walks the paths of a file list; blank paths are skipped and unreadable ones
// appear with `exists` false. Never fails.
class FileEntryWalk {
 public:
  FileEntryWalk(platform::FileSystem& fs, AccessiblePathResolver resolve, std::span<const std::string> paths)
      : fs_(fs), resolve_(std::move(resolve)), paths_(paths) {}
  std::optional<FileEntry> next_file_entry();

 private:
  platform::FileSystem& fs_;
  AccessiblePathResolver resolve_;
  std::span<const std::string> paths_;
  std::size_t next_ = 0;
};

// The lines of a text split at "\n", every trailing "\r" removed, empty
// lines skipped (a line of blanks is kept).
std::vector<std::string> non_empty_lines(std::string_view text);

}  // namespace vantrell
