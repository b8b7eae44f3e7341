#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A command from the core to one of the UI's windows: a one-byte code and a
// small payload that only some codes carry.
namespace vantrell {

enum class SurfaceCommandCode : std::uint8_t {
  HideClipboard = 0,
  ShowClipboard = 1,
  FoldClipboard = 2,
  UnfoldClipboard = 3,
  EdgeHideClipboard = 4,
  EdgeRestoreClipboard = 5,
  BeginWindowMove = 6,
  ChromeStateChanged = 7,
  ShowQuickPaste = 8,
  HideQuickPaste = 9,
  ShowCopyToast = 10,
  HideCopyToast = 11,
  OpenQuickEdit = 12,
  ShowSuperMenu = 13,
  HideSuperMenu = 14,
  PopupSessionEnded = 15,
  ShowMain = 16,
  HideMain = 17,
  ShowPanel = 18,
  HidePanel = 19,
  ShowLauncherBox = 20,
  HideLauncherBox = 21,
  ShowReopen = 22,
  HideReopen = 23,
  ShowFileBrowser = 24,
  HideFileBrowser = 25,
  PanelBack = 26,
  PanelRefresh = 27,
  PanelOpenSettings = 28,
  OpenLog = 29,
  QuitApplication = 30,
  DigitKey = 31,
  NamedKey = 32,
  TabKey = 33,
  BackspaceKey = 34,
  KeyboardToClipboard = 35,
  KeyboardToSurface = 36,
  FocusSearch = 37,
  CharKey = 38,
  EscapeKey = 39,
  PanelKey = 40,
};

struct SurfaceCommand {
  SurfaceCommandCode code = SurfaceCommandCode::ChromeStateChanged;
  std::uint64_t session_id = 0;  // PopupSessionEnded
  std::string name;              // BeginWindowMove, KeyboardToSurface (surface); NamedKey, PanelKey (key)
  std::uint8_t value = 0;        // DigitKey (digit); NamedKey, TabKey (Shift state)
  std::uint8_t flag = 0;         // DigitKey
  char32_t character = 0;        // CharKey

  static SurfaceCommand of(SurfaceCommandCode code) {
    SurfaceCommand c;
    c.code = code;
    return c;
  }
  static SurfaceCommand popup_session_ended(std::uint64_t id) {
    SurfaceCommand c = of(SurfaceCommandCode::PopupSessionEnded);
    c.session_id = id;
    return c;
  }
  static SurfaceCommand named(SurfaceCommandCode code, std::string_view name) {
    SurfaceCommand c = of(code);
    c.name = std::string(name);
    return c;
  }
  static SurfaceCommand digit(std::uint8_t digit, std::uint8_t flag) {
    SurfaceCommand c = of(SurfaceCommandCode::DigitKey);
    c.value = digit;
    c.flag = flag;
    return c;
  }
  static SurfaceCommand named_key(std::uint8_t shift, std::string_view key) {
    SurfaceCommand c = named(SurfaceCommandCode::NamedKey, key);
    c.value = shift;
    return c;
  }
  static SurfaceCommand tab(std::uint8_t shift) {
    SurfaceCommand c = of(SurfaceCommandCode::TabKey);
    c.value = shift;
    return c;
  }
  static SurfaceCommand character_key(char32_t ch) {
    SurfaceCommand c = of(SurfaceCommandCode::CharKey);
    c.character = ch;
    return c;
  }

  // Equal codes and, for the codes that carry one, equal payloads.
  friend bool operator==(const SurfaceCommand& a, const SurfaceCommand& b);
};

// The clipboard window's own commands (0 to 5).
bool is_clipboard_window_command(SurfaceCommandCode code);
// The key commands (31 to 40).
bool is_keyboard_command(SurfaceCommandCode code);
// 31 to 34 and 37 to 39.
bool is_clipboard_key(SurfaceCommandCode code);

// The surface a key command belongs to: "clipboard", "panel" or the name a
// KeyboardToSurface carries; empty for other commands.
std::string_view keyboard_command_surface(const SurfaceCommand& command);

// The surface a hide, fold or edge-hide command makes go away ("clipboard",
// "copy-toast", "main", "panel"); empty for other commands.
std::string_view leaving_surface(SurfaceCommandCode code);

}  // namespace vantrell
