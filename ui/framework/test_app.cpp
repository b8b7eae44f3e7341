#include "ui/framework/test_app.h"

#include <cstdlib>

#include "core/base/text.h"
#include "ui/framework/frame_probe.h"

#include <QGuiApplication>
#include <QImage>

namespace vantrell::ui {

void ensure_gui_application() {
  if (QGuiApplication::instance() != nullptr) return;
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vantrell-ui-test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

TestAppContext::TestAppContext(std::shared_ptr<WindowHost> host) {
  ensure_gui_application();
  if (!host) {
    auto headless = std::make_shared<HeadlessWindowHost>();
    headless_ = headless.get();
    host = headless;
  }
  app_ = std::make_unique<App>(dispatcher_, std::move(host));
}

TestAppContext::~TestAppContext() {
  app_.reset();
  dispatcher_.run_until_parked();
}

void TestAppContext::simulate_mouse_move(Window& window, Point position) {
  window.handle_mouse_move(position);
  run_until_parked();
}

namespace {

// The text a keystroke types when it types one.
std::string typed_by(const Keystroke& k) {
  if (k.modifiers.control || k.modifiers.alt || k.modifiers.platform) return {};
  if (k.key == "space") return " ";
  if (!is_known_key_name(k.key) || k.key.size() > 4) return {};
  std::size_t pos = 0;
  auto c = text::decode_utf8_at(k.key, pos);
  if (!c || pos != k.key.size()) return {};
  if (k.modifiers.shift && *c >= 'a' && *c <= 'z') return std::string(1, static_cast<char>(*c - 'a' + 'A'));
  return k.key;
}

}  // namespace

Status TestAppContext::simulate_keystrokes(Window& window, std::string_view keystrokes) {
  std::vector<Keystroke> parsed;
  std::size_t i = 0;
  while (i < keystrokes.size()) {
    while (i < keystrokes.size() && keystrokes[i] == ' ') ++i;
    std::size_t start = i;
    while (i < keystrokes.size() && keystrokes[i] != ' ') ++i;
    if (i == start) break;
    auto k = Keystroke::parse(keystrokes.substr(start, i - start));
    if (!k) return fail(k.error());
    k->key_char = typed_by(*k);
    parsed.push_back(std::move(*k));
  }
  for (Keystroke& k : parsed) {
    window.dispatch_event(KeyDownEvent{k, false});
    run_until_parked();
    window.dispatch_event(KeyUpEvent{k});
    run_until_parked();
  }
  return {};
}

void TestAppContext::simulate_input(Window& window, std::string_view input) {
  std::size_t pos = 0;
  while (pos < input.size()) {
    std::size_t start = pos;
    if (!text::decode_utf8_at(input, pos)) ++pos;
    window.dispatch_typed_text(input.substr(start, pos - start));
    run_until_parked();
  }
}

void TestAppContext::simulate_event(Window& window, const InputEvent& event) {
  window.dispatch_event(event);
  run_until_parked();
}

void TestAppContext::simulate_mouse_down(Window& window, Point position, MouseButton button, Modifiers modifiers) {
  simulate_event(window, MouseDownEvent{button, position, modifiers, 0});
}

void TestAppContext::simulate_mouse_up(Window& window, Point position, MouseButton button, Modifiers modifiers) {
  simulate_event(window, MouseUpEvent{button, position, modifiers, 0});
}

void TestAppContext::simulate_click(Window& window, Point position, Modifiers modifiers) {
  simulate_event(window, MouseMoveEvent{position, std::nullopt, modifiers});
  simulate_mouse_down(window, position, MouseButton::Left, modifiers);
  simulate_mouse_up(window, position, MouseButton::Left, modifiers);
}

bool TestAppContext::simulate_click(Window& window, std::string_view id, Modifiers modifiers) {
  auto bounds = element_bounds(window.last_frame(), id);
  if (!bounds) return false;
  simulate_click(window, {bounds->origin.x + bounds->size.width / 2, bounds->origin.y + bounds->size.height / 2},
                 modifiers);
  return true;
}

void TestAppContext::simulate_wheel(Window& window, Point position, ScrollDelta delta, Modifiers modifiers) {
  simulate_event(window, ScrollWheelEvent{position, delta, modifiers});
}

Status TestAppContext::save_screenshot(const Window& window, const std::filesystem::path& path) const {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  QImage image = window.render_image();
  if (!image.save(QString::fromStdString(path.string()), "PNG")) {
    return fail(Error::io("cannot write screenshot " + path.string()));
  }
  return {};
}

std::filesystem::path TestAppContext::screenshot_dir() {
  if (const char* dir = std::getenv("VANTRELL_SCREENSHOT_DIR"); dir != nullptr && *dir != '\0') return dir;
  std::error_code ec;
  auto tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  return tmp / "vantrell-ui-screenshots";
}

}  // namespace vantrell::ui

// Fontconfig keeps a few allocations for the life of the process; they are
// not ours to free.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT: sanitizer hook
  return "leak:libfontconfig\n";
}
