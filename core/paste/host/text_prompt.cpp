#include "core/paste/host/text_prompt.h"

#include "core/host/runtime_modes.h"
#include "platform/messages.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

namespace p = platform;

// What the prompt of this thread shows and reads back.
struct PromptState {
  std::string initial;
  std::optional<std::string> result;
  bool accepted = false;
  p::Hwnd edit = 0;
};

thread_local PromptState t_prompt;

// The edit line and the two buttons, in client pixels.
struct Control {
  std::string_view class_name;
  std::uint32_t id;
  std::string_view text;
  std::int32_t x, y, width, height;
  std::uint32_t style;
};

constexpr std::uint32_t kControlStyle = p::kWsChild | p::kWsVisible | p::kWsTabStop;

void create_controls(p::WindowSystem& windows, p::Hwnd window) {
  const Control controls[] = {
      {"EDIT", kTextPromptEditId, t_prompt.initial, 10, 12, 360, 24, kControlStyle | p::kWsBorder},
      {"BUTTON", kTextPromptOkId, "确认(_S)", 210, 48, 80, 26, kControlStyle},
      {"BUTTON", kTextPromptCancelId, "取消(_C)", 298, 48, 80, 26, kControlStyle},
  };
  for (const Control& c : controls) {
    p::CreateWindowSpec spec;
    spec.class_name = std::string(c.class_name);
    spec.title = std::string(c.text);
    spec.style = c.style;
    spec.x = c.x;
    spec.y = c.y;
    spec.width = c.width;
    spec.height = c.height;
    spec.parent = window;
    const p::Hwnd control = windows.create_window(spec);
    if (c.id == kTextPromptEditId) t_prompt.edit = control;
  }
  if (t_prompt.edit != 0) windows.set_focus(t_prompt.edit);
}

p::WindowProc prompt_procedure(p::WindowSystem& windows, p::Messages& messages) {
  return [&windows, &messages](p::Hwnd window, std::uint32_t message, std::uint64_t wparam,
                               std::int64_t lparam) -> std::int64_t {
    switch (message) {
      case p::kWmCreate:
        create_controls(windows, window);
        return 0;
      case p::kWmCommand: {
        const std::uint32_t id = static_cast<std::uint32_t>(wparam & 0xFFFF);
        if (id == kTextPromptOkId) {
          t_prompt.accepted = true;
          t_prompt.result = windows.window_text(t_prompt.edit).value_or(std::string());
          windows.destroy_window(window);
        } else if (id == kTextPromptCancelId) {
          t_prompt.accepted = false;
          windows.destroy_window(window);
        }
        return 0;
      }
      case p::kWmClose:
        t_prompt.accepted = false;
        windows.destroy_window(window);
        return 0;
      case p::kWmDestroy:
        messages.post_quit_message(0);
        return 0;
      default:
        return windows.def_window_proc(window, message, wparam, lparam);
    }
  };
}

}  // namespace

std::optional<std::string> prompt_text_input(const platform::Desktop& desktop, std::string_view initial,
                                             platform::Hwnd owner) {
  const p::Environment& environment = desktop.system->environment();
  if (is_headless_mode(environment) || !dialogs_allowed(environment)) return std::nullopt;
  if (!desktop.windows || !desktop.messages) return std::nullopt;
  p::WindowSystem& windows = *desktop.windows;
  p::Messages& messages = *desktop.messages;

  // Registered by the first prompt; later registrations fail harmlessly.
  p::WindowClass window_class;
  window_class.name = std::string(kTextPromptClass);
  window_class.style = p::kCsHredraw | p::kCsVredraw;
  window_class.proc = prompt_procedure(windows, messages);
  window_class.background_system_color = p::kColorWindow;
  (void)windows.register_class(window_class);

  t_prompt = PromptState{std::string(initial), std::nullopt, false, 0};
  p::CreateWindowSpec spec;
  spec.class_name = std::string(kTextPromptClass);
  spec.title = "输入文本";
  spec.style = p::kWsPopupWindow | p::kWsVisible | p::kWsDlgFrame;
  spec.x = spec.y = p::kCwUseDefault;
  spec.width = 400;
  spec.height = 120;
  spec.parent = owner != 0 && windows.is_window(owner) ? owner : 0;
  const p::Hwnd window = windows.create_window(spec);
  if (window == 0) return std::nullopt;
  windows.show_window(window, 5);

  p::Msg msg;
  while (messages.get_message(msg, 0, 0, 0) > 0) {
    messages.translate_message(msg);
    messages.dispatch_message(msg);
  }
  PromptState done = std::exchange(t_prompt, PromptState{});
  if (!done.accepted) return std::nullopt;
  return done.result.value_or(std::string());
}

}  // namespace vantrell
