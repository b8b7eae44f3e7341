#pragma once

#include <memory>
#include <vector>

#include "platform/messages.h"
#include "platform/sim/sim_session.h"
#include "platform/window_system.h"
#include "ui/native/native_platform.h"

// A simulated desktop bound to the test thread's window glue, with windows
// of this thread and a pump that counts the dispatch messages it handles.
namespace vantrell::ui::testing {

struct GlueDesk {
  std::shared_ptr<platform::sim::SimSession> s = platform::sim::SimSession::create();

  GlueDesk() {
    bind_native_platform({s, s, s, s, s->own_pid()});
    s->register_class(platform::WindowClass{"GlueWindow", 0, {}});
  }
  ~GlueDesk() { unbind_native_platform(); }

  platform::Hwnd window(platform::Rect r, std::uint32_t style = platform::kWsCaption | platform::kWsThickFrame |
                                                                 platform::kWsSysMenu | platform::kWsVisible,
                        std::uint32_t ex_style = 0) {
    platform::CreateWindowSpec spec;
    spec.class_name = "GlueWindow";
    spec.style = style;
    spec.ex_style = ex_style;
    spec.x = r.left;
    spec.y = r.top;
    spec.width = r.width();
    spec.height = r.height();
    return s->create_window(spec);
  }

  // Handles every queued message; returns how many were `message`.
  int pump(std::uint32_t message = 0x8337) {
    int seen = 0;
    platform::Msg msg;
    while (s->peek_message(msg, 0, 0, 0, platform::kPmRemove)) {
      if (msg.message == message) ++seen;
      s->dispatch_message(msg);
    }
    return seen;
  }

  std::uint32_t style(platform::Hwnd h) {
    return static_cast<std::uint32_t>(s->get_window_long(h, platform::kGwlStyle));
  }
  std::uint32_t ex_style(platform::Hwnd h) {
    return static_cast<std::uint32_t>(s->get_window_long(h, platform::kGwlExStyle));
  }
};

inline std::int64_t pack_point(platform::Point p) {
  return (static_cast<std::int64_t>(static_cast<std::uint16_t>(p.y)) << 16) | static_cast<std::uint16_t>(p.x);
}

}  // namespace vantrell::ui::testing
