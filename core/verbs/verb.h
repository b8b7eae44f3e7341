#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One parsed verb line ("clip toggle", "favor show_or_hide"): a typed record
// per family, produced by `parse_verb_line` and run by the host.
namespace vantrell {

enum class ClipAction : std::uint8_t {
  None = 0,
  Show = 1,
  Hide = 2,
  Toggle = 3,
  ShowOrHide = 4,
  Start = 5,
  Stop = 6,
  StartOrStop = 7,
  Close = 8,
  Handle = 9,
};

// The action a word names, ASCII case ignored; "import_old_data" is none.
std::optional<ClipAction> parse_clip_action(std::string_view word);
// "none", "show", ... as results report the action.
std::string_view clip_action_word(ClipAction action);

enum class PinMode : std::uint8_t { Unchanged = 0, On = 1, Off = 2, Toggle = 3 };

// "none", "true", "false", "toggle" as results report the pin change.
std::string_view pin_mode_word(PinMode mode);

namespace verb {

struct Empty {
  friend bool operator==(const Empty&, const Empty&) = default;
};
struct Search {
  std::string source = "all";
  ClipAction action = ClipAction::Show;
  friend bool operator==(const Search&, const Search&) = default;
};
struct Clip {
  ClipAction action = ClipAction::None;
  std::string tab;
  std::string location;
  PinMode pin = PinMode::Unchanged;
  bool fold = false;
  bool focus_search = false;
  friend bool operator==(const Clip&, const Clip&) = default;
};
struct Favor {
  std::string id;
  bool all = false;
  bool focus_search = false;
  ClipAction action = ClipAction::None;
  friend bool operator==(const Favor&, const Favor&) = default;
};
struct FavorSync {
  std::string action;
  bool force = false;
  friend bool operator==(const FavorSync&, const FavorSync&) = default;
};
struct Sync {
  std::string action;
  std::vector<std::string> args;
  std::optional<std::string> first_arg;
  bool all = false;
  bool force = false;
  friend bool operator==(const Sync&, const Sync&) = default;
};
struct Collect {
  std::string kind = "clip";
  std::string title;
  std::string data;
  friend bool operator==(const Collect&, const Collect&) = default;
};
struct Panel {
  std::string id;
  ClipAction action = ClipAction::Show;
  friend bool operator==(const Panel&, const Panel&) = default;
};
struct Paste {
  std::int32_t index = -1;
  bool pinned_first = false;
  bool next = false;
  friend bool operator==(const Paste&, const Paste&) = default;
};
struct Setting {
  std::string page;
  std::string route;
  friend bool operator==(const Setting&, const Setting&) = default;
};
struct Menu {
  std::string line;
  friend bool operator==(const Menu&, const Menu&) = default;
};
struct Unknown {
  std::string verb;
  std::string line;
  friend bool operator==(const Unknown&, const Unknown&) = default;
};

}  // namespace verb

using Verb = std::variant<verb::Empty, verb::Search, verb::Clip, verb::Favor, verb::FavorSync, verb::Sync,
                          verb::Collect, verb::Panel, verb::Paste, verb::Setting, verb::Menu, verb::Unknown>;

}  // namespace vantrell
