#include "core/input/hotkey_text.h"

#include <vector>

#include "core/base/text.h"

namespace vantrell {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint32_t code;
};

// Named keys beyond letters, digits, function keys and the keypad digits.
constexpr NamedKey kNamedKeys[] = {
    {"Tab", 9},          {"Back", 8},           {"Return", 13},          {"Escape", 27},
    {"Space", 32},       {"PageUp", 33},        {"PageDown", 34},        {"End", 35},
    {"Home", 36},        {"Left", 37},          {"Up", 38},              {"Right", 39},
    {"Down", 40},        {"Insert", 45},        {"Delete", 46},          {"OemSemicolon", 186},
    {"OemPlus", 187},    {"OemComma", 188},     {"OemMinus", 189},       {"OemPeriod", 190},
    {"OemQuestion", 191}, {"Oem3", 192},        {"OemOpenBrackets", 219}, {"OemPipe", 220},
    {"OemCloseBrackets", 221}, {"OemQuotes", 222}, {"Enter", 13},
};

struct Alias {
  std::string_view alias;
  std::string_view name;
};

constexpr Alias kAliases[] = {
    {"`", "Oem3"},           {"oem_3", "Oem3"},          {"tilde", "Oem3"},        {"grave", "Oem3"},
    {"backquote", "Oem3"},   {"minus", "OemMinus"},      {"equal", "OemPlus"},     {"quote", "OemQuotes"},
    {"comma", "OemComma"},   {"period", "OemPeriod"},    {"slash", "OemQuestion"}, {"semicolon", "OemSemicolon"},
    {"backslash", "OemPipe"}, {"bracketleft", "OemOpenBrackets"}, {"bracketright", "OemCloseBrackets"},
    {"space", "Space"},      {"enter", "Return"},        {"return", "Return"},     {"esc", "Escape"},
    {"escape", "Escape"},    {"del", "Delete"},          {"delete", "Delete"},     {"ins", "Insert"},
    {"insert", "Insert"},    {"tab", "Tab"},             {"end", "End"},           {"home", "Home"},
    {"pageup", "PageUp"},    {"pagedown", "PageDown"},   {"backspace", "Back"},    {"up", "Up"},
    {"arrowup", "Up"},       {"down", "Down"},           {"arrowdown", "Down"},    {"left", "Left"},
    {"arrowleft", "Left"},   {"right", "Right"},         {"arrowright", "Right"},
};

constexpr std::pair<std::string_view, std::string_view> kDisplay[] = {
    {"Oem3", "`"},        {"OemMinus", "-"},  {"OemPlus", "="},      {"OemOpenBrackets", "["},
    {"OemCloseBrackets", "]"}, {"OemPipe", "\\"}, {"OemSemicolon", ";"}, {"OemQuotes", "'"},
    {"OemComma", ","},    {"OemPeriod", "."}, {"OemQuestion", "/"},
};

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "F" with 1..24, leading zeros or one leading "+" allowed.
std::optional<std::uint32_t> function_key_number(std::string_view rest) {
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  if (!all_digits(rest)) return std::nullopt;
  while (rest.size() > 1 && rest.front() == '0') rest.remove_prefix(1);
  if (rest.size() > 2) return std::nullopt;
  std::uint32_t n = 0;
  for (char c : rest) n = n * 10 + static_cast<std::uint32_t>(c - '0');
  if (n < 1 || n > 24) return std::nullopt;
  return n;
}

std::string print(const ParsedHotkey& hotkey, std::string_view key) {
  std::string out;
  auto add = [&](std::string_view part) {
    if (!out.empty()) out += '+';
    out += part;
  };
  if (hotkey.ctrl) add("Ctrl");
  if (hotkey.alt) add("Alt");
  if (hotkey.shift) add("Shift");
  if (hotkey.win) add("Win");
  add(key);
  return out;
}

}  // namespace

std::optional<std::pair<std::string, std::uint32_t>> lookup_key_name(std::string_view name) {
  if (name.size() == 1) {
    const char c = name.front();
    if (c >= 'a' && c <= 'z') return std::pair{std::string(1, static_cast<char>(c - 'a' + 'A')), std::uint32_t(c - 'a' + 65)};
    if (c >= 'A' && c <= 'Z') return std::pair{std::string(1, c), std::uint32_t(c - 'A' + 65)};
    return std::nullopt;
  }
  if (name.size() == 2 && (name[0] == 'd' || name[0] == 'D') && name[1] >= '0' && name[1] <= '9')
    return std::pair{std::string{'D', name[1]}, std::uint32_t(48 + (name[1] - '0'))};
  if (text::starts_with_ascii_ci(name, "numpad") && name.size() == 7 && name[6] >= '0' && name[6] <= '9')
    return std::pair{std::string("NumPad").append(1, name[6]), std::uint32_t(96 + (name[6] - '0'))};
  if (name[0] == 'f' || name[0] == 'F') {
    if (auto n = function_key_number(name.substr(1))) return std::pair{std::string("F").append(std::to_string(*n)), 111 + *n};
  }
  for (const NamedKey& key : kNamedKeys) {
    if (!text::equals_ascii_ci(key.name, name)) continue;
    // "Enter" reads as the Return key.
    if (key.name == "Enter") return std::pair{std::string("Return"), key.code};
    return std::pair{std::string(key.name), key.code};
  }
  return std::nullopt;
}

std::optional<ParsedHotkey> parse_hotkey(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t plus = text.find('+', start);
    const std::size_t end = plus == std::string_view::npos ? text.size() : plus;
    const std::string_view part = text::trim(text.substr(start, end - start));
    if (!part.empty()) parts.push_back(part);
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  if (parts.empty()) return std::nullopt;

  ParsedHotkey hotkey;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string word = text::ascii_lower(parts[i]);
    if (word == "ctrl" || word == "control") hotkey.ctrl = true;
    else if (word == "alt") hotkey.alt = true;
    else if (word == "shift") hotkey.shift = true;
    else if (word == "win" || word == "windows" || word == "meta" || word == "cmd") hotkey.win = true;
    else return std::nullopt;
  }

  const std::string_view key = parts.back();
  const std::string lower = text::ascii_lower(key);
  std::optional<std::pair<std::string, std::uint32_t>> found;
  for (const Alias& alias : kAliases) {
    if (alias.alias == lower) {
      found = lookup_key_name(alias.name);
      break;
    }
  }
  if (!found && key.size() == 1) {
    const char c = key.front();
    if (c >= '0' && c <= '9') found = lookup_key_name(std::string{'D', c});
    else found = lookup_key_name(key);  // letters; anything else fails
  } else if (!found) {
    found = lookup_key_name(key);
  }
  if (!found) return std::nullopt;
  hotkey.key_name = std::move(found->first);
  hotkey.virtual_key = found->second;
  return hotkey;
}

std::string canonical_hotkey_text(std::string_view text) {
  const auto hotkey = parse_hotkey(text);
  return hotkey ? print(*hotkey, hotkey->key_name) : std::string();
}

std::string display_hotkey_text(std::string_view text) {
  const auto hotkey = parse_hotkey(text);
  if (!hotkey) return {};
  std::string_view shown = hotkey->key_name;
  if (shown.size() == 2 && shown[0] == 'D') shown.remove_prefix(1);
  for (const auto& [name, display] : kDisplay)
    if (name == hotkey->key_name) shown = display;
  return print(*hotkey, shown);
}

}  // namespace vantrell
