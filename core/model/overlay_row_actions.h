#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The shortcut actions a quick-paste overlay row offers besides pasting:
// hand an image to a screen-pin tool, type the row's text by simulated
// keystrokes, or open the link or path that the row names. These rules only
// decide which actions exist; carrying them out belongs to the callers.
namespace vantrell {

// The part of one history list item that the rules read.
struct RowActionItem {
  std::string kind;  // the ClipKind name ("FileClipItem", "ImageClipItem", ...)
  std::optional<std::string> display_text;
  std::optional<std::string> summary;
  std::optional<std::string> title;
  std::vector<std::string> file_paths;  // for images, the image file
  std::uint64_t file_count = 0;
};

enum class OpenTargetKind : std::uint8_t { Path, Uri };

struct OverlayRowAction {
  enum class Kind : std::uint8_t { PinImage, SimulateTyping, Open };

  Kind kind = Kind::SimulateTyping;
  std::string tool;    // PinImage: "snipaste" or "pixpin"
  std::string target;  // Open: the path or URI
  OpenTargetKind target_kind = OpenTargetKind::Path;

  static OverlayRowAction pin_image(std::string tool);
  static OverlayRowAction simulate_typing();
  static OverlayRowAction open(OpenTargetKind target_kind, std::string target);

  friend bool operator==(const OverlayRowAction&, const OverlayRowAction&) = default;
};

// The action kind as the overlay requests name it: "pin", "simulate", "open".
std::string_view row_action_kind_name(OverlayRowAction::Kind kind);
// "path" or "uri".
std::string_view open_target_kind_name(OpenTargetKind kind);

// One resolved shortcut slot.
struct ShortcutAction {
  OverlayRowAction action;
  int slot = 1;  // 1 or 2
  friend bool operator==(const ShortcutAction&, const ShortcutAction&) = default;
};

// The actions of the two shortcut slots, slot 1 first; a slot without an
// action is left out. Slot names (trimmed, ASCII case ignored): "none", "open"
// (the first open action), "simulate", anything else the possible action at
// the slot's position.
std::vector<ShortcutAction> overlay_row_actions(const RowActionItem& row, std::string_view slot1_name,
                                                std::string_view slot2_name,
                                                std::optional<std::string_view> pin_tool);

// Pin (for image rows, when the tool is "snipaste" or "pixpin"), simulate
// (for rows with typable text), then the link or path action, as applicable.
std::vector<OverlayRowAction> row_actions(const RowActionItem& row, std::optional<std::string_view> pin_tool);
std::optional<OverlayRowAction> row_link_action(const RowActionItem& row);
bool row_is_image(const RowActionItem& row);

// The first non-empty of display text, summary and title with its words
// joined by single spaces: the text that simulated typing sends.
std::string row_flat_text(const RowActionItem& row);
// The first line of the first non-empty of display text, title and summary,
// trimmed.
std::string row_first_line(const RowActionItem& row);

// The first web address in a text ("http://", "https://" or "www.", the last
// given "https://"), without trailing punctuation; nothing when its authority
// is empty or holds a backslash.
std::optional<std::string> find_first_url(std::string_view text);
// A drive or UNC path (separators made backslashes) or a "~/" path (as it
// stands); nothing for any other text.
std::optional<std::string> detect_path_text(std::string_view text);
// A local file name with an image extension (png, jpg, jpeg, gif, bmp, webp).
bool is_local_image_path(std::string_view text);

}  // namespace vantrell
