#pragma once

#include <memory>
#include <vector>

#include "ui/framework/window_host.h"

namespace vantrell::ui {

// Desktop windows kept in memory, for tests that need no simulated desktop:
// rectangles, titles, visibility and activation as the framework set them,
// one scale factor for all. Presents nothing.
class HeadlessWindowHost final : public WindowHost {
 public:
  struct State;
  explicit HeadlessWindowHost(Size screen = {1920, 1080}, float scale = 1.0f);
  ~HeadlessWindowHost() override;

  std::unique_ptr<HostedWindow> create_window(const WindowOptions& options, HostedWindowEvents events) override;
  void quit() override { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // Changes the scale factor of every window and tells them.
  void set_scale_factor(float scale);
  // Resizes a window as the user would.
  void resize(uint64_t handle, Size size);
  // Asks a window to close as the user would; false when it stayed open.
  bool request_close(uint64_t handle);
  std::size_t live_windows() const;

 private:
  std::shared_ptr<State> state_;
  bool quit_requested_ = false;
};

}  // namespace vantrell::ui
