#include "ui/framework/test_app.h"

#include <cstdlib>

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
