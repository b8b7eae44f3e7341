#include "core/model/overlay_row_actions.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "core/base/text.h"

namespace vantrell {
namespace {

constexpr std::string_view kFileKind = "FileClipItem";
constexpr std::string_view kImageKind = "ImageClipItem";
constexpr std::string_view kLinkKind = "LinkClipItem";
constexpr std::string_view kHorizontalEllipsis = "\u2026";
constexpr std::size_t kMaxPathScalars = 520;

bool is_trailing_punctuation(char c) {
  switch (c) {
    case '>': case ']': case '}': case '!': case ')': case '?': case ',': case '.': case ':': case ';':
      return true;
    default:
      return false;
  }
}

// Trims, then drops closing brackets and sentence punctuation that follow an
// address or path in running text.
std::string_view trim_trailing_punctuation(std::string_view s) {
  s = text::trim(s);
  while (!s.empty() && is_trailing_punctuation(s.back())) s.remove_suffix(1);
  return s;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool contains_white_space(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    if (auto c = text::decode_utf8_at(s, pos)) {
      if (text::is_white_space(*c)) return true;
    } else {
      ++pos;
    }
  }
  return false;
}

const std::string* first_non_empty(std::initializer_list<const std::optional<std::string>*> texts) {
  for (const auto* t : texts) {
    if (*t && !(*t)->empty()) return &**t;
  }
  return nullptr;
}

std::optional<OverlayRowAction> first_open_action(const std::vector<OverlayRowAction>& actions) {
  for (const auto& a : actions) {
    if (a.kind == OverlayRowAction::Kind::Open) return a;
  }
  return std::nullopt;
}

}  // namespace

OverlayRowAction OverlayRowAction::pin_image(std::string tool) {
  OverlayRowAction a;
  a.kind = Kind::PinImage;
  a.tool = std::move(tool);
  return a;
}

OverlayRowAction OverlayRowAction::simulate_typing() { return OverlayRowAction{}; }

OverlayRowAction OverlayRowAction::open(OpenTargetKind target_kind, std::string target) {
  OverlayRowAction a;
  a.kind = Kind::Open;
  a.target_kind = target_kind;
  a.target = std::move(target);
  return a;
}

std::string_view row_action_kind_name(OverlayRowAction::Kind kind) {
  switch (kind) {
    case OverlayRowAction::Kind::PinImage: return "pin";
    case OverlayRowAction::Kind::SimulateTyping: return "simulate";
    case OverlayRowAction::Kind::Open: return "open";
  }
  return "";
}

std::string_view open_target_kind_name(OpenTargetKind kind) {
  return kind == OpenTargetKind::Uri ? "uri" : "path";
}

std::string row_flat_text(const RowActionItem& row) {
  const std::string* source = first_non_empty({&row.display_text, &row.summary, &row.title});
  if (!source) return {};
  std::string out;
  out.reserve(source->size());
  std::string_view s = *source;
  bool pending_space = false;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t start = pos;
    const auto c = text::decode_utf8_at(s, pos);
    if (!c) ++pos;
    if (c && text::is_white_space(*c)) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.append(s.substr(start, pos - start));
  }
  return out;
}

std::string row_first_line(const RowActionItem& row) {
  const std::string* source = first_non_empty({&row.display_text, &row.title, &row.summary});
  if (!source) return {};
  std::string_view line = text::trim(*source);
  if (const auto lf = line.find('\n'); lf != std::string_view::npos) {
    line = line.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return std::string(text::trim(line));
}

std::optional<std::string> find_first_url(std::string_view input) {
  const std::string folded = text::ascii_lower(input);
  constexpr std::array<std::string_view, 3> kPrefixes = {"http://", "https://", "www."};
  std::size_t start = std::string::npos;
  for (auto prefix : kPrefixes) {
    const std::size_t at = folded.find(prefix);
    if (at < start) start = at;
  }
  if (start == std::string::npos) return std::nullopt;

  std::size_t pos = start;
  std::size_t end = input.size();
  while (pos < input.size()) {
    const std::size_t here = pos;
    const auto c = text::decode_utf8_at(input, pos);
    if (!c) {
      ++pos;
      continue;
    }
    if (text::is_white_space(*c) || *c == '"' || *c == '\'' || *c == '<' || *c == '>') {
      end = here;
      break;
    }
  }
  std::string url(trim_trailing_punctuation(input.substr(start, end - start)));
  if (text::starts_with_ascii_ci(url, "www.")) url.insert(0, "https://");

  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string::npos) return std::nullopt;
  const std::string_view after = std::string_view(url).substr(scheme_end + 3);
  const std::string_view authority = after.substr(0, after.find_first_of("#/?"));
  if (authority.empty() || authority.find('\\') != std::string_view::npos) return std::nullopt;
  return url;
}

std::optional<std::string> detect_path_text(std::string_view input) {
  const std::string_view s = trim_trailing_punctuation(input);
  if (s.size() < 2) return std::nullopt;
  if (s.starts_with("~/") || s.starts_with("~\\")) return std::string(s);
  if (s.size() == 2 || text::scalar_count(s) > kMaxPathScalars) return std::nullopt;
  if (s.find_first_of("\r\n") != std::string_view::npos || s.find("\u2028") != std::string_view::npos ||
      s.find("\u2029") != std::string_view::npos) {
    return std::nullopt;
  }

  const bool drive = is_ascii_letter(s[0]) && s[1] == ':' && (s[2] == '\\' || s[2] == '/');
  bool unc = false;
  if (!drive && s.starts_with("\\\\")) {
    const std::size_t separator = s.find_first_of("\\/", 2);
    unc = separator != std::string_view::npos && separator > 2 && !contains_white_space(s.substr(2, separator - 2));
  }
  if (!drive && !unc) return std::nullopt;

  std::string path(s);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool is_local_image_path(std::string_view input) {
  const std::string s = text::ascii_lower(text::trim(input));
  if (s.find("://") != std::string::npos || s.starts_with("data:") || s.starts_with("blob:")) return false;
  const std::size_t slash = s.find_last_of("/\\");
  const std::string_view name = slash == std::string::npos ? std::string_view(s) : std::string_view(s).substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = name.substr(dot + 1);
  constexpr std::array<std::string_view, 6> kImageExtensions = {"png", "jpg", "jpeg", "gif", "bmp", "webp"};
  for (auto e : kImageExtensions) {
    if (extension == e) return true;
  }
  return false;
}

bool row_is_image(const RowActionItem& row) {
  if (row.kind == kImageKind) return true;
  if (row.kind == kFileKind) {
    return row.file_count == 1 && !row.file_paths.empty() && is_local_image_path(row.file_paths.front());
  }
  const std::string line = row_first_line(row);
  return detect_path_text(line).has_value() && !line.starts_with('~') && is_local_image_path(line);
}

std::optional<OverlayRowAction> row_link_action(const RowActionItem& row) {
  if (row.kind == kFileKind || row.kind == kImageKind) {
    if (row.file_paths.empty()) return std::nullopt;
    std::string_view path = text::trim(row.file_paths.front());
    if (path.empty()) return std::nullopt;
    return OverlayRowAction::open(OpenTargetKind::Path, std::string(path));
  }
  if (row.kind == kLinkKind) {
    for (const auto* source : {&row.summary, &row.display_text, &row.title}) {
      if (!*source) continue;
      if (auto url = find_first_url(**source)) return OverlayRowAction::open(OpenTargetKind::Uri, std::move(*url));
    }
  }
  const std::string line = row_first_line(row);
  if (auto path = detect_path_text(line)) return OverlayRowAction::open(OpenTargetKind::Path, std::move(*path));
  if (auto url = find_first_url(line)) return OverlayRowAction::open(OpenTargetKind::Uri, std::move(*url));
  return std::nullopt;
}

std::vector<OverlayRowAction> row_actions(const RowActionItem& row, std::optional<std::string_view> pin_tool) {
  std::vector<OverlayRowAction> actions;
  if (pin_tool && (*pin_tool == "snipaste" || *pin_tool == "pixpin") && row_is_image(row)) {
    actions.push_back(OverlayRowAction::pin_image(std::string(*pin_tool)));
  }
  if (row.kind != kFileKind && row.kind != kImageKind) {
    const std::string flat = row_flat_text(row);
    if (!flat.empty() && flat != kHorizontalEllipsis) actions.push_back(OverlayRowAction::simulate_typing());
  }
  if (auto link = row_link_action(row)) actions.push_back(std::move(*link));
  return actions;
}

std::vector<ShortcutAction> overlay_row_actions(const RowActionItem& row, std::string_view slot1_name,
                                                std::string_view slot2_name,
                                                std::optional<std::string_view> pin_tool) {
  const std::vector<OverlayRowAction> actions = row_actions(row, pin_tool);
  const std::optional<OverlayRowAction> primary = first_open_action(actions);
  const bool can_simulate = std::any_of(actions.begin(), actions.end(), [](const OverlayRowAction& a) {
    return a.kind == OverlayRowAction::Kind::SimulateTyping;
  });

  std::vector<ShortcutAction> slots;
  const std::array<std::string_view, 2> names = {slot1_name, slot2_name};
  for (int slot = 1; slot <= 2; ++slot) {
    const std::string name = text::ascii_lower(text::trim(names[static_cast<std::size_t>(slot - 1)]));
    if (name == "none") continue;
    if (name == "open") {
      if (primary) slots.push_back({*primary, slot});
    } else if (name == "simulate") {
      if (can_simulate) slots.push_back({OverlayRowAction::simulate_typing(), slot});
    } else if (static_cast<std::size_t>(slot) <= actions.size()) {
      slots.push_back({actions[static_cast<std::size_t>(slot - 1)], slot});
    }
  }
  return slots;
}

}  // namespace vantrell
