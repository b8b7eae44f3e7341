#include "ui/framework/input_event.h"

#include <array>

#include "core/base/text.h"

namespace vantrell::ui {

namespace {

constexpr std::array<std::string_view, 22> kNamedKeys = {
    "enter", "escape", "tab",  "backspace", "delete", "insert", "home",  "end",      "pageup",  "pagedown",   "left",
    "right", "up",     "down", "space",     "menu",   "pause",  "print", "capslock", "numlock", "scrolllock", "clear"};

bool is_function_key(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'f') return false;
  int n = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 24 && key[1] != '0';
}

}  // namespace

bool is_known_key_name(std::string_view key) {
  if (key.empty()) return false;
  for (std::string_view named : kNamedKeys) {
    if (key == named) return true;
  }
  if (is_function_key(key)) return true;
  // Any single character that is not a space, a control character or an
  // upper-case letter (keys are named in lower case).
  std::size_t pos = 0;
  auto c = text::decode_utf8_at(key, pos);
  if (!c || pos != key.size()) return false;
  if (*c <= 0x20 || *c == 0x7F) return false;
  return !(*c >= 'A' && *c <= 'Z');
}

Result<Keystroke> Keystroke::parse(std::string_view text) {
  Keystroke k;
  std::string_view rest = text;
  // A "-" at the start of what is left is the key itself ("ctrl--").
  for (std::size_t dash = rest.find('-', 1); dash != std::string_view::npos; dash = rest.find('-', 1)) {
    std::string_view mod = rest.substr(0, dash);
    if (mod == "ctrl") {
      k.modifiers.control = true;
    } else if (mod == "alt") {
      k.modifiers.alt = true;
    } else if (mod == "shift") {
      k.modifiers.shift = true;
    } else if (mod == "win") {
      k.modifiers.platform = true;
    } else if (mod == "fn") {
      k.modifiers.function = true;
    } else {
      return fail(
          Error::other("unknown modifier \"" + std::string(mod) + "\" in keystroke \"" + std::string(text) + "\""));
    }
    rest = rest.substr(dash + 1);
  }
  if (!is_known_key_name(rest)) {
    return fail(Error::other("unknown key \"" + std::string(rest) + "\" in keystroke \"" + std::string(text) + "\""));
  }
  k.key = std::string(rest);
  return k;
}

std::string Keystroke::text() const {
  std::string out;
  if (modifiers.control) out += "ctrl-";
  if (modifiers.alt) out += "alt-";
  if (modifiers.shift) out += "shift-";
  if (modifiers.platform) out += "win-";
  if (modifiers.function) out += "fn-";
  out += key;
  return out;
}

}  // namespace vantrell::ui
