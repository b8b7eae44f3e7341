#include "ui/framework/desktop_window_host.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWindow>

#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/window_system.h"
#include "ui/framework/desktop_input.h"

namespace vantrell::ui {

namespace {

namespace p = vantrell::platform;

// Window messages the binding reads, with their meaning.
constexpr std::uint32_t kWmClose = 0x0010;       // the user asks the window to close
constexpr std::uint32_t kWmDpiChanged = 0x02E0;  // the window moved to a monitor of another DPI

// Shows frames in a Qt window placed like the desktop window.
class QtPresenter {
 public:
  QtPresenter() : store_(&window_) { window_.setFlags(Qt::FramelessWindowHint); }
  void present(const QImage& frame, const Bounds& bounds, float scale) {
    QRect geometry(static_cast<int>(bounds.origin.x), static_cast<int>(bounds.origin.y),
                   static_cast<int>(std::lround(bounds.size.width)), static_cast<int>(std::lround(bounds.size.height)));
    if (window_.geometry() != geometry) window_.setGeometry(geometry);
    if (!window_.isVisible()) window_.show();
    QImage shown = frame;
    shown.setDevicePixelRatio(scale);
    QRect area(QPoint(0, 0), geometry.size());
    store_.resize(geometry.size());
    store_.beginPaint(area);
    QPainter painter(store_.paintDevice());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), shown);
    painter.end();
    store_.endPaint();
    store_.flush(area);
  }
  void hide() { window_.hide(); }

 private:
  QWindow window_;
  QBackingStore store_;
};

}  // namespace

struct DesktopWindowHost::Shared {
  std::shared_ptr<p::WindowSystem> windows;
  std::shared_ptr<p::Monitors> monitors;
  std::shared_ptr<p::Messages> messages;
  bool present_on_screen = false;
  bool class_registered = false;
  std::unordered_map<p::Hwnd, HostedWindowEvents> routes;
  std::unordered_map<p::Hwnd, DesktopInputTranslator> translators;

  float scale_of(p::Hwnd hwnd) const {
    std::uint32_t dpi = monitors->dpi_for_window(hwnd);
    return dpi == 0 ? 1.0f : static_cast<float>(dpi) / 96.0f;
  }

  std::int64_t proc(p::Hwnd hwnd, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) {
    auto it = routes.find(hwnd);
    if (it == routes.end()) return windows->def_window_proc(hwnd, message, wparam, lparam);
    // Copy: a handler may close the window and drop its route.
    HostedWindowEvents events = it->second;
    switch (message) {
      case p::kWmSize:
      case p::kWmWindowPosChanged:
      case kWmDpiChanged:
        if (events.resized) events.resized();
        break;
      case p::kWmActivate:
        if (events.activation) events.activation((wparam & 0xFFFF) != 0);
        break;
      case kWmClose:
        // The framework decides; it destroys the window itself.
        if (events.close_requested) events.close_requested();
        return 0;
      case p::kWmKeyDown:
      case p::kWmKeyUp:
      case p::kWmSysKeyDown:
      case p::kWmSysKeyUp:
      case p::kWmChar:
      case p::kWmMouseMove:
      case p::kWmLButtonDown:
      case p::kWmLButtonUp:
      case p::kWmRButtonDown:
      case p::kWmRButtonUp:
      case p::kWmMButtonDown:
      case p::kWmMButtonUp:
      case p::kWmXButtonDown:
      case p::kWmXButtonUp:
      case p::kWmMouseWheel:
      case p::kWmMouseHWheel: {
        auto origin = windows->client_to_screen(hwnd, {0, 0});
        Point client_origin;
        if (origin) client_origin = {static_cast<float>(origin->x), static_cast<float>(origin->y)};
        auto translated = translators[hwnd].translate(message, wparam, lparam, scale_of(hwnd), client_origin);
        bool handled = false;
        if (translated) {
          if (const auto* e = std::get_if<InputEvent>(&*translated)) {
            handled = events.input && events.input(*e);
          } else if (const auto* t = std::get_if<TypedText>(&*translated)) {
            handled = events.typed_text && events.typed_text(t->text);
          }
        }
        // Keys the window left alone get the desktop's own handling.
        const bool key = message != p::kWmChar && message >= p::kWmKeyDown && message <= p::kWmSysKeyUp;
        if (key && !handled) break;
        return 0;
      }
      default:
        break;
    }
    return windows->def_window_proc(hwnd, message, wparam, lparam);
  }
};

namespace {

class DesktopWindow final : public HostedWindow {
 public:
  DesktopWindow(std::shared_ptr<DesktopWindowHost::Shared> shared, p::Hwnd hwnd, bool present)
      : shared_(std::move(shared)), hwnd_(hwnd) {
    if (present) presenter_ = std::make_unique<QtPresenter>();
  }
  ~DesktopWindow() override { destroy(); }

  uint64_t native_handle() const override { return hwnd_; }
  float scale_factor() const override { return shared_->scale_of(hwnd_); }

  Bounds bounds() const override {
    auto origin = shared_->windows->client_to_screen(hwnd_, {0, 0});
    auto client = shared_->windows->client_rect(hwnd_);
    if (!origin || !client) return {};
    float scale = scale_factor();
    return {{static_cast<float>(origin->x) / scale, static_cast<float>(origin->y) / scale},
            {static_cast<float>(client->width()) / scale, static_cast<float>(client->height()) / scale}};
  }

  void set_title(const std::string& title) override { shared_->windows->set_window_text(hwnd_, title); }

  void set_bounds(const Bounds& b) override {
    auto window = shared_->windows->window_rect(hwnd_);
    auto client = shared_->windows->client_rect(hwnd_);
    auto origin = shared_->windows->client_to_screen(hwnd_, {0, 0});
    if (!window || !client || !origin) return;
    float scale = scale_factor();
    // Keep the frame around the client area as the desktop draws it.
    std::int32_t left_inset = origin->x - window->left;
    std::int32_t top_inset = origin->y - window->top;
    std::int32_t extra_w = window->width() - client->width();
    std::int32_t extra_h = window->height() - client->height();
    shared_->windows->set_window_pos(
        hwnd_, 0, static_cast<std::int32_t>(std::lround(b.origin.x * scale)) - left_inset,
        static_cast<std::int32_t>(std::lround(b.origin.y * scale)) - top_inset,
        static_cast<std::int32_t>(std::lround(b.size.width * scale)) + extra_w,
        static_cast<std::int32_t>(std::lround(b.size.height * scale)) + extra_h, p::kSwpNoZOrder | p::kSwpNoActivate);
  }

  void show(bool focus) override {
    shared_->windows->show_window(hwnd_, focus ? p::kSwShow : p::kSwShowNoActivate);
    if (focus) shared_->windows->set_foreground_window(hwnd_);
  }
  void hide() override {
    shared_->windows->show_window(hwnd_, p::kSwHide);
    if (presenter_) presenter_->hide();
  }
  bool is_visible() const override { return shared_->windows->is_window_visible(hwnd_); }
  void activate() override { shared_->windows->set_foreground_window(hwnd_); }
  bool is_active() const override { return shared_->windows->foreground_window() == hwnd_; }

  void present(const QImage& frame) override {
    if (presenter_ && is_visible()) presenter_->present(frame, bounds(), scale_factor());
  }
  bool presents() const override { return presenter_ != nullptr; }

  void destroy() override {
    if (hwnd_ == 0) return;
    p::Hwnd hwnd = hwnd_;
    hwnd_ = 0;
    shared_->routes.erase(hwnd);
    shared_->translators.erase(hwnd);
    shared_->windows->destroy_window(hwnd);
    presenter_.reset();
  }

 private:
  std::shared_ptr<DesktopWindowHost::Shared> shared_;
  p::Hwnd hwnd_;
  std::unique_ptr<QtPresenter> presenter_;
};

}  // namespace

DesktopWindowHost::DesktopWindowHost(std::shared_ptr<platform::WindowSystem> windows,
                                     std::shared_ptr<platform::Monitors> monitors,
                                     std::shared_ptr<platform::Messages> messages, bool present_on_screen)
    : shared_(std::make_shared<Shared>()) {
  shared_->windows = std::move(windows);
  shared_->monitors = std::move(monitors);
  shared_->messages = std::move(messages);
  shared_->present_on_screen = present_on_screen;
}

DesktopWindowHost::~DesktopWindowHost() = default;

std::unique_ptr<HostedWindow> DesktopWindowHost::create_window(const WindowOptions& options,
                                                               HostedWindowEvents events) {
  Shared& s = *shared_;
  if (!s.class_registered) {
    std::weak_ptr<Shared> weak = shared_;
    p::WindowClass window_class;
    window_class.name = kWindowClass;
    window_class.proc = [weak](p::Hwnd hwnd, std::uint32_t message, std::uint64_t wparam,
                               std::int64_t lparam) -> std::int64_t {
      if (auto shared = weak.lock()) return shared->proc(hwnd, message, wparam, lparam);
      return 0;
    };
    s.windows->register_class(window_class);
    s.class_registered = true;
  }

  // Place by the primary monitor's scale and work area.
  p::Rect work{0, 0, 1920, 1080};
  std::uint32_t dpi = 96;
  for (p::MonitorHandle m : s.monitors->enum_display_monitors()) {
    auto info = s.monitors->monitor_info(m);
    if (!info || !info->primary) continue;
    work = info->work;
    dpi = s.monitors->dpi_for_monitor(m).value_or(96);
  }
  const float scale = static_cast<float>(dpi) / 96.0f;
  Bounds logical;
  if (options.bounds) {
    logical = *options.bounds;
  } else {
    // Centred in whole physical pixels.
    Size size = options.default_size;
    auto w = static_cast<std::int32_t>(std::lround(size.width * scale));
    auto h = static_cast<std::int32_t>(std::lround(size.height * scale));
    logical = {{static_cast<float>(work.left + (work.width() - w) / 2) / scale,
                static_cast<float>(work.top + (work.height() - h) / 2) / scale},
               size};
  }
  logical.size.width = std::max(logical.size.width, options.min_size.width);
  logical.size.height = std::max(logical.size.height, options.min_size.height);

  p::CreateWindowSpec spec;
  spec.class_name = kWindowClass;
  spec.title = options.title;
  spec.style = options.titlebar ? (p::kWsCaption | p::kWsSysMenu) : p::kWsPopup;
  if (options.is_resizable) spec.style |= p::kWsThickFrame;
  if (options.is_minimizable) spec.style |= p::kWsMinimizeBox;
  if (options.kind == WindowKind::PopUp) spec.ex_style |= p::kWsExToolWindow;
  spec.x = static_cast<std::int32_t>(std::lround(logical.origin.x * scale));
  spec.y = static_cast<std::int32_t>(std::lround(logical.origin.y * scale));
  spec.width = static_cast<std::int32_t>(std::lround(logical.size.width * scale));
  spec.height = static_cast<std::int32_t>(std::lround(logical.size.height * scale));
  p::Hwnd hwnd = s.windows->create_window(spec);
  if (hwnd == 0) return nullptr;
  s.routes.emplace(hwnd, std::move(events));

  auto window = std::make_unique<DesktopWindow>(shared_, hwnd, s.present_on_screen);
  // The requested bounds are the client area's: grow the window by its frame.
  window->set_bounds(logical);
  if (options.show) window->show(options.focus);
  return window;
}

void DesktopWindowHost::quit() {
  if (shared_->present_on_screen && QCoreApplication::instance() != nullptr) QCoreApplication::quit();
}

std::size_t DesktopWindowHost::pump() {
  std::size_t handled = 0;
  p::Msg msg;
  while (shared_->messages->peek_message(msg, 0, 0, 0, p::kPmRemove)) {
    shared_->messages->translate_message(msg);
    shared_->messages->dispatch_message(msg);
    ++handled;
  }
  return handled;
}

}  // namespace vantrell::ui
