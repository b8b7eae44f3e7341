#include "core/paste/host/surface_command.h"

namespace vantrell {

namespace {

using C = SurfaceCommandCode;

int number(C code) { return static_cast<int>(code); }

}  // namespace

bool operator==(const SurfaceCommand& a, const SurfaceCommand& b) {
  if (a.code != b.code) return false;
  switch (a.code) {
    case C::PopupSessionEnded:
      return a.session_id == b.session_id;
    case C::BeginWindowMove:
    case C::KeyboardToSurface:
    case C::PanelKey:
      return a.name == b.name;
    case C::DigitKey:
      return a.value == b.value && a.flag == b.flag;
    case C::NamedKey:
      return a.value == b.value && a.name == b.name;
    case C::TabKey:
      return a.value == b.value;
    case C::CharKey:
      return a.character == b.character;
    default:
      return true;
  }
}

bool is_clipboard_window_command(C code) { return number(code) <= 5; }

bool is_keyboard_command(C code) { return number(code) >= 31 && number(code) <= 40; }

bool is_clipboard_key(C code) {
  return (number(code) >= 31 && number(code) <= 34) || (number(code) >= 37 && number(code) <= 39);
}

std::string_view keyboard_command_surface(const SurfaceCommand& command) {
  if (is_clipboard_key(command.code) || command.code == C::KeyboardToClipboard) return "clipboard";
  if (command.code == C::KeyboardToSurface) return command.name;
  if (command.code == C::PanelKey) return "panel";
  return {};
}

std::string_view leaving_surface(C code) {
  switch (code) {
    case C::HideClipboard:
    case C::FoldClipboard:
    case C::EdgeHideClipboard:
      return "clipboard";
    case C::HideCopyToast:
      return "copy-toast";
    case C::HideMain:
      return "main";
    case C::HidePanel:
      return "panel";
    default:
      return {};
  }
}

}  // namespace vantrell
