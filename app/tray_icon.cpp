#include "app/tray_icon.h"

#include <future>

#include "core/base/named_thread.h"
#include "core/base/ui_language.h"
#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/system_facts.h"
#include "platform/tray.h"
#include "platform/win32_error.h"
#include "platform/window_system.h"

namespace vantrell::app {

namespace {

namespace p = platform;

constexpr std::uint64_t kTrayTimer = 1;
constexpr std::uint32_t kTrayIconId = 1;
constexpr std::uint32_t kLButtonDblClk = 0x0203;
constexpr std::uint32_t kContextMenu = 0x007B;

struct TrayWindowState {
  std::shared_ptr<TrayHost> host;
  std::uint64_t icon = 0;
  std::string tooltip;
  std::uint32_t taskbar_created = 0;
  bool icon_shown = false;
};

struct Started {
  p::Hwnd window = 0;
  std::uint32_t thread_id = 0;
};

std::string error_text() {
  const std::uint32_t code = p::last_error();
  return p::hresult_error_text(p::hresult_from_win32(code == 0 ? p::kErrorGenFailure : code));
}

std::uint16_t system_langid(const TrayIo& io) { return io.system ? io.system->ui_language() : 0x0409; }

bool update_tray_icon(const TrayIo& io, p::Hwnd window, std::uint64_t icon, std::uint32_t action,
                      const std::string& tooltip) {
  p::NotifyIconData data;
  data.window = window;
  data.id = kTrayIconId;
  data.flags = p::kNifMessage | p::kNifIcon | p::kNifTip;
  data.callback_message = kTrayCallbackMessage;
  data.icon = icon;
  data.tip = tooltip;
  return io.tray->notify_icon(action, data);
}

TrayWindowState* state_of(const TrayIo& io, p::Hwnd window) {
  return reinterpret_cast<TrayWindowState*>(
      static_cast<std::intptr_t>(io.windows->get_window_long(window, p::kGwlpUserData)));
}

std::int64_t tray_window_proc(const TrayIo& io, p::Hwnd window, std::uint32_t message, std::uint64_t wparam,
                              std::int64_t lparam) {
  auto& w = *io.windows;
  if (message == p::kWmNcCreate) {
    const auto* spec = reinterpret_cast<const p::CreateWindowSpec*>(static_cast<std::intptr_t>(lparam));
    w.set_window_long(window, p::kGwlpUserData, spec->create_param);
    return 1;
  }
  TrayWindowState* state = state_of(io, window);
  if (state == nullptr) return w.def_window_proc(window, message, wparam, lparam);
  if (state->taskbar_created != 0 && message == state->taskbar_created) {
    state->icon_shown =
        state->host->tray_icon_preference() && update_tray_icon(io, window, state->icon, p::kNimAdd, state->tooltip);
    return 0;
  }
  switch (message) {
    case p::kWmDestroy:
      update_tray_icon(io, window, state->icon, p::kNimDelete, state->tooltip);
      io.messages->post_quit_message(0);
      return 0;
    case p::kWmClose:
      w.destroy_window(window);
      return 0;
    case p::kWmNcDestroy:
      w.set_window_long(window, p::kGwlpUserData, 0);
      return w.def_window_proc(window, message, wparam, lparam);
    case p::kWmTimer: {
      if (wparam != kTrayTimer) return w.def_window_proc(window, message, wparam, lparam);
      const bool wanted = state->host->tray_icon_preference();
      if (wanted != state->icon_shown &&
          update_tray_icon(io, window, state->icon, wanted ? p::kNimAdd : p::kNimDelete, state->tooltip)) {
        state->icon_shown = wanted;
      }
      std::string tooltip = tray_tooltip_text();
      if (tooltip != state->tooltip && state->icon_shown) {
        state->tooltip = std::move(tooltip);
        update_tray_icon(io, window, state->icon, p::kNimModify, state->tooltip);
      }
      return 0;
    }
    case kTrayCallbackMessage: {
      const auto mouse = static_cast<std::uint32_t>(lparam & 0xFFFFFFFF);
      if (mouse == p::kWmLButtonUp || mouse == kLButtonDblClk) {
        state->host->show_clipboard_window();
      } else if (mouse == kContextMenu || mouse == p::kWmRButtonUp) {
        if (auto failed = state->host->show_tray_menu(window)) io.err("Vantrell tray menu: " + *failed + "\n");
      }
      return 0;
    }
    default:
      return w.def_window_proc(window, message, wparam, lparam);
  }
}

void run_tray_window(std::shared_ptr<TrayHost> host, const TrayIo& io, std::promise<Started>& started,
                     bool& reported) {
  auto fail = [&](std::string text) {
    io.err("Vantrell tray: " + text + "\n");
    if (!reported) {
      reported = true;
      started.set_exception(std::make_exception_ptr(std::runtime_error(text)));
    }
  };
  apply_ui_language_preference(host->current_ui_language(), system_langid(io));
  auto& w = *io.windows;
  const std::uint64_t module = w.module_handle();
  if (module == 0) return fail(error_text());
  if (!w.register_class(p::WindowClass{kTrayWindowClass, 0, [&io](p::Hwnd hwnd, std::uint32_t m, std::uint64_t wp,
                                                                   std::int64_t lp) {
                                         return tray_window_proc(io, hwnd, m, wp, lp);
                                       }})) {
    return fail("Tray class registration failed: " + error_text());
  }
  const std::uint64_t icon = io.tray->load_icon(module, 1);
  if (icon == 0) {
    w.unregister_class(kTrayWindowClass);
    return fail("Could not load the Vantrell product icon: " + error_text());
  }
  TrayWindowState state;
  state.host = host;
  state.icon = icon;
  state.taskbar_created = io.messages->register_window_message("TaskbarCreated");
  state.tooltip = tray_tooltip_text();
  p::CreateWindowSpec spec;
  spec.ex_style = p::kWsExToolWindow;
  spec.class_name = kTrayWindowClass;
  spec.title = kTrayWindowTitle;
  spec.create_param = reinterpret_cast<std::intptr_t>(&state);
  const p::Hwnd window = w.create_window(spec);
  if (window == 0) {
    const std::string text = error_text();
    w.unregister_class(kTrayWindowClass);
    return fail(text);
  }
  if (host->tray_icon_preference() && !update_tray_icon(io, window, icon, p::kNimAdd, state.tooltip)) {
    w.destroy_window(window);
    w.unregister_class(kTrayWindowClass);
    return fail("Could not add the Vantrell tray icon.");
  }
  state.icon_shown = host->tray_icon_preference();
  w.set_timer(window, kTrayTimer, 1000, {});
  reported = true;
  started.set_value(Started{window, io.messages->current_thread_id()});

  p::Msg msg;
  std::int32_t got = 0;
  while ((got = io.messages->get_message(msg, 0, 0, 0)) > 0) {
    io.messages->translate_message(msg);
    io.messages->dispatch_message(msg);
  }
  if (got < 0) io.err("Vantrell tray: Tray message loop failed: " + error_text() + "\n");
  update_tray_icon(io, window, icon, p::kNimDelete, state.tooltip);
  if (w.is_window(window)) w.destroy_window(window);
  w.unregister_class(kTrayWindowClass);
}

}  // namespace

std::string tray_tooltip_text() {
  return ui_language() == kUiLanguageChinese ? "Vantrell DRAV · 剪贴板" : "Vantrell DRAV · Clipboard";
}

TrayHandle::TrayHandle(std::thread thread, p::Hwnd window, std::uint32_t thread_id, TrayIo io)
    : thread_(std::move(thread)), window_(window), thread_id_(thread_id), io_(std::move(io)) {}

TrayHandle::~TrayHandle() {
  if (io_.windows->window_thread_process(window_).thread_id == thread_id_) {
    (void)io_.messages->post_message(window_, p::kWmClose, 0, 0);
  } else {
    (void)io_.messages->post_thread_message(thread_id_, p::kWmQuit, 0, 0);
  }
  if (thread_.joinable()) thread_.join();
}

std::expected<std::unique_ptr<TrayHandle>, std::string> start_tray_thread(std::shared_ptr<TrayHost> host,
                                                                         TrayIo io) {
  auto started = std::make_shared<std::promise<Started>>();
  std::future<Started> outcome = started->get_future();
  std::thread thread = spawn_named_thread(kTrayThreadName, [host, io, started] {
    bool reported = false;
    run_tray_window(host, io, *started, reported);
  });
  try {
    const Started s = outcome.get();
    return std::make_unique<TrayHandle>(std::move(thread), s.window, s.thread_id, std::move(io));
  } catch (const std::future_error&) {
    thread.join();
    return std::unexpected(std::string("The tray thread ended before it reported its start."));
  } catch (const std::exception& e) {
    thread.join();
    return std::unexpected(std::string(e.what()));
  }
}

}  // namespace vantrell::app
