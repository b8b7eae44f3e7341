#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/image/rgba_image.h"
#include "core/json/json_value.h"
#include "ui/content/native_content.h"
#include "ui/framework/elements.h"

// A picture behind the program's windows: the settings that choose it, the
// load job that prepares it off the UI thread (frosted or sharp), the state
// that decides when a load is due and which outcome to take, and the layer a
// window draws beneath its content.
namespace vantrell::ui {

inline constexpr std::uint64_t kMaxBackgroundFileBytes = 52'428'800;
inline constexpr std::uint64_t kBackgroundContentBudget = 33'553'960;

struct WindowBackgroundSettings {
  std::string image_path;
  bool frosted_glass = true;
  std::uint8_t blend = 70;
  friend bool operator==(const WindowBackgroundSettings&, const WindowBackgroundSettings&) = default;
};

using GenerationCounter = std::shared_ptr<std::atomic<std::uint64_t>>;

struct BackgroundLoadRequest {
  std::string image_path;
  bool frosted_glass = true;
  std::uint64_t generation = 0;
  GenerationCounter counter;
};

struct LoadedBackground {
  std::string image_path;
  bool frosted_glass = true;
  SharedEncodedImage image;
  std::shared_ptr<EncodedImageHolder> holder;
};

enum class BackgroundFailure : std::uint8_t { Unreadable, Undecodable, TooLarge, NotPrepared };

struct BackgroundLoaded {
  std::shared_ptr<const LoadedBackground> background;
};
struct BackgroundFailed {
  BackgroundFailure kind;
};
struct BackgroundStale {};

struct BackgroundLoadOutcome {
  BackgroundLoadRequest request;
  std::variant<BackgroundLoaded, BackgroundFailed, BackgroundStale> result;
};

struct WindowBackgroundState {
  WindowBackgroundSettings settings{"", true, 70};
  std::optional<BackgroundLoadRequest> pending;
  GenerationCounter counter = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::shared_ptr<const LoadedBackground> loaded;
  std::optional<BackgroundFailure> last_failure;
};

// What the host knows of the configured picture: its path, and its bytes
// when the file exists, is readable and is within the limit.
struct WindowBackgroundSnapshot {
  std::optional<std::string> image_path;
  std::optional<std::vector<std::uint8_t>> bytes;
  bool too_large = false;
};
using BackgroundSnapshotSource = std::function<WindowBackgroundSnapshot(std::uint64_t limit)>;

WindowBackgroundSettings read_window_background_settings(const json::Value& values);
std::string read_window_background_image(const json::Value& values);

std::optional<BackgroundLoadRequest> apply_window_background_settings(WindowBackgroundState& state,
                                                                      const json::Value& values);
BackgroundLoadOutcome load_window_background(const BackgroundSnapshotSource& snapshot,
                                             const BackgroundLoadRequest& request);
bool apply_background_outcome(WindowBackgroundState& state, const BackgroundLoadOutcome& outcome,
                              const json::Value& values);

// The blur of the frosted glass: sigma and kernel for a working image.
float frost_sigma(std::uint32_t shorter_side);
std::vector<float> gaussian_kernel(float sigma);
image::RgbaImage frost_background_image(const image::RgbaImage& decoded);
// Fits within `box` x `box` keeping the aspect ratio, enlarging small ones.
image::RgbaImage scale_to_box(const image::RgbaImage& image, std::uint32_t box);

AnyElement window_background_element(const LoadedBackground& background, const WindowBackgroundSettings& settings);

}  // namespace vantrell::ui
