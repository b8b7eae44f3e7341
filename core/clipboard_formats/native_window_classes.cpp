#include "core/clipboard_formats/native_window_classes.h"

#include <mutex>
#include <string>
#include <utility>

namespace vantrell {

namespace {

struct ClassGuards {
  std::mutex mutex;
  bool input_text_done = false;
  bool color_picker_done = false;
  bool color_picker_failed = false;
};

ClassGuards& guards() {
  static ClassGuards instance;
  return instance;
}

}  // namespace

void register_input_text_window_class(platform::WindowSystem& windows, platform::WindowProc proc) {
  ClassGuards& g = guards();
  std::lock_guard lock(g.mutex);
  if (g.input_text_done) return;
  g.input_text_done = true;
  platform::WindowClass window_class;
  window_class.name = std::string(kInputTextWindowClass);
  window_class.style = platform::kCsHredraw | platform::kCsVredraw;
  window_class.proc = std::move(proc);
  window_class.background_system_color = platform::kColorWindow;
  (void)windows.register_class(window_class);
}

void register_color_picker_window_class(platform::WindowSystem& windows, platform::WindowProc proc) {
  ClassGuards& g = guards();
  std::lock_guard lock(g.mutex);
  if (g.color_picker_done) return;
  g.color_picker_done = true;
  platform::WindowClass window_class;
  window_class.name = std::string(kColorPickerWindowClass);
  window_class.proc = std::move(proc);
  window_class.cursor = platform::kIdcCross;
  g.color_picker_failed = !windows.register_class(window_class);
}

bool color_picker_class_failed() {
  ClassGuards& g = guards();
  std::lock_guard lock(g.mutex);
  return g.color_picker_failed;
}

void reset_native_window_classes_for_tests() {
  ClassGuards& g = guards();
  std::lock_guard lock(g.mutex);
  g.input_text_done = false;
  g.color_picker_done = false;
  g.color_picker_failed = false;
}

}  // namespace vantrell
