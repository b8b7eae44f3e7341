#include "core/input/hotkey_text.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

struct Row {
  std::string_view input;
  std::string_view canonical;  // empty: unreadable
  std::string_view display;
};

TEST(HotkeyText, CanonicalAndDisplayTexts) {
  const Row rows[] = {
      {"ctrl+shift+oem_3", "Ctrl+Shift+Oem3", "Ctrl+Shift+`"},
      {"CONTROL+shift+grave", "Ctrl+Shift+Oem3", "Ctrl+Shift+`"},
      {"Ctrl + Shift + backquote", "Ctrl+Shift+Oem3", "Ctrl+Shift+`"},
      {"Ctrl+`", "Ctrl+Oem3", "Ctrl+`"},
      {"Shift+Win+Alt+Ctrl+a", "Ctrl+Alt+Shift+Win+A", "Ctrl+Alt+Shift+Win+A"},
      {"cmd+enter", "Win+Return", "Win+Return"},
      {"meta+esc", "Win+Escape", "Win+Escape"},
      {"Alt+5", "Alt+D5", "Alt+5"},
      {"Alt+D1", "Alt+D1", "Alt+1"},
      {"Ctrl+ctrl+A", "Ctrl+A", "Ctrl+A"},
      {"Ctrl++A", "Ctrl+A", "Ctrl+A"},
      {"Ctrl+bracketleft", "Ctrl+OemOpenBrackets", "Ctrl+["},
      {"Ctrl+backslash", "Ctrl+OemPipe", "Ctrl+\\"},
      {"windows+Enter", "Win+Return", "Win+Return"},
      {"alt+oemquestion", "Alt+OemQuestion", "Alt+/"},
      {"F24", "F24", "F24"},
      {"F007", "F7", "F7"},
      // The text splits at "+" first: "F" is no modifier, "F+" is the letter.
      {"F+5", "", ""},
      {"F+", "F", "F"},
      {"f", "F", "F"},
      {"A", "A", "A"},
      {"numpad7", "NumPad7", "NumPad7"},
      {"Ctrl+arrowup", "Ctrl+Up", "Ctrl+Up"},
      {"Ctrl+backspace", "Ctrl+Back", "Ctrl+Back"},
      {"Ctrl+Space", "Ctrl+Space", "Ctrl+Space"},
      // Unreadable.
      {"", "", ""},
      {"+", "", ""},
      {"   ", "", ""},
      {"Ctrl", "", ""},
      {"Ctrl+Shift", "", ""},
      {"Hyper+A", "", ""},
      {"Ctrl+é", "", ""},
      {"Ctrl+-", "", ""},
      {"F25", "", ""},
      {"F0", "", ""},
      {"F-1", "", ""},
      {"Fx", "", ""},
      {"NumPad", "", ""},
      {"NumPadX", "", ""},
      {"Ctrl+CapsLock", "", ""},
      {"Ctrl+D10", "", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(canonical_hotkey_text(row.input), row.canonical) << row.input;
    EXPECT_EQ(display_hotkey_text(row.input), row.display) << row.input;
    EXPECT_EQ(parse_hotkey(row.input).has_value(), !row.canonical.empty()) << row.input;
  }
}

TEST(HotkeyText, ParsedCodesAndFlags) {
  EXPECT_EQ(parse_hotkey("F24")->virtual_key, 135u);
  EXPECT_EQ(parse_hotkey("F1")->virtual_key, 112u);
  EXPECT_EQ(parse_hotkey("NumPad7")->virtual_key, 103u);
  EXPECT_EQ(parse_hotkey("Alt+Oem3")->virtual_key, 192u);
  EXPECT_EQ(parse_hotkey("Ctrl+quote")->virtual_key, 222u);
  EXPECT_EQ(parse_hotkey("Win+V"), (ParsedHotkey{"V", 86, false, false, false, true}));
  EXPECT_EQ(parse_hotkey("a"), (ParsedHotkey{"A", 65, false, false, false, false}));
  EXPECT_EQ(parse_hotkey("Ctrl+Alt+Shift+9"), (ParsedHotkey{"D9", 57, true, true, true, false}));
}

TEST(HotkeyText, KeyTableLookupHasNoAliases) {
  EXPECT_EQ(lookup_key_name("oem3"), (std::pair<std::string, std::uint32_t>{"Oem3", 192}));
  EXPECT_EQ(lookup_key_name("ENTER"), (std::pair<std::string, std::uint32_t>{"Return", 13}));
  EXPECT_EQ(lookup_key_name("F+5"), (std::pair<std::string, std::uint32_t>{"F5", 116}));
  EXPECT_EQ(lookup_key_name("d0"), (std::pair<std::string, std::uint32_t>{"D0", 48}));
  EXPECT_FALSE(lookup_key_name("backquote"));
  EXPECT_FALSE(lookup_key_name("esc"));
  EXPECT_FALSE(lookup_key_name("5"));
}

}  // namespace
}  // namespace vantrell
