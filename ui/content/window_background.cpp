#include "ui/content/window_background.h"

#include <algorithm>
#include <cmath>

#include "core/base/text.h"
#include "core/image/image_decode.h"
#include "core/image/image_format.h"
#include "core/image/png_encode.h"
#include "ui/content/image_scaling.h"

namespace vantrell::ui {
namespace {

constexpr std::uint32_t kFrostBox = 480;
constexpr std::uint32_t kSharpBox = 1536;
constexpr std::uint32_t kMaxDecodeSide = 16'384;
constexpr std::uint64_t kMaxDecodeBytes = 67'108'864;

bool frosted_of(const json::Value& values) {
  const json::Value* value = values.find("windowBackgroundFrostedGlass");
  const bool* flag = value ? value->as_bool() : nullptr;
  return flag ? *flag : true;
}

std::uint8_t blend_of(const json::Value& values) {
  const json::Value* value = values.find("windowBackgroundBlend");
  if (!value || !value->is_number()) return 70;
  auto number = value->as_f64();
  if (!number || !std::isfinite(*number)) return 70;
  return static_cast<std::uint8_t>(std::clamp(std::floor(*number + 0.5), 0.0, 100.0));
}

std::uint64_t bump(const GenerationCounter& counter) { return counter->fetch_add(1) + 1; }

BackgroundLoadOutcome outcome(const BackgroundLoadRequest& request, BackgroundFailure kind) {
  return {request, BackgroundFailed{kind}};
}
BackgroundLoadOutcome stale(const BackgroundLoadRequest& request) { return {request, BackgroundStale{}}; }
bool is_current(const BackgroundLoadRequest& request) { return request.counter->load() == request.generation; }

image::RgbaImage resize_to(const image::RgbaImage& source, double scale) {
  auto side = [&](std::uint32_t v) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(v * scale)));
  };
  return scale_area_average(source, side(source.width), side(source.height));
}

// One pass of the blur along rows (horizontal) or columns; edges repeat.
void blur_pass(std::vector<float>& pixels, std::uint32_t width, std::uint32_t height, const std::vector<float>& kernel,
               bool horizontal) {
  const int half = static_cast<int>(kernel.size() / 2);
  const std::uint32_t lines = horizontal ? height : width;
  const std::uint32_t length = horizontal ? width : height;
  std::vector<float> line(static_cast<std::size_t>(length) * 4);
  for (std::uint32_t l = 0; l < lines; ++l) {
    auto at = [&](std::uint32_t i) -> float* {
      std::size_t index = horizontal ? std::size_t{l} * width + i : std::size_t{i} * width + l;
      return pixels.data() + index * 4;
    };
    for (std::uint32_t i = 0; i < length; ++i) std::copy_n(at(i), 4, line.data() + std::size_t{i} * 4);
    for (std::uint32_t i = 0; i < length; ++i) {
      float sum[4] = {0, 0, 0, 0};
      for (int k = 0; k < static_cast<int>(kernel.size()); ++k) {
        int j = std::clamp(static_cast<int>(i) + k - half, 0, static_cast<int>(length) - 1);
        const float* px = line.data() + static_cast<std::size_t>(j) * 4;
        for (int c = 0; c < 4; ++c) sum[c] += px[c] * kernel[static_cast<std::size_t>(k)];
      }
      std::copy_n(sum, 4, at(i));
    }
  }
}

}  // namespace

WindowBackgroundSettings read_window_background_settings(const json::Value& values) {
  return {read_window_background_image(values), frosted_of(values), blend_of(values)};
}

std::string read_window_background_image(const json::Value& values) {
  const json::Value* value = values.find("windowBackgroundImage");
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? std::string(text::trim(*text)) : std::string();
}

std::optional<BackgroundLoadRequest> apply_window_background_settings(WindowBackgroundState& state,
                                                                      const json::Value& values) {
  WindowBackgroundSettings before = state.settings;
  WindowBackgroundSettings next = read_window_background_settings(values);
  state.settings = next;
  if (next.image_path.empty()) {
    bump(state.counter);
    state.pending.reset();
    state.loaded.reset();
    state.last_failure.reset();
    return std::nullopt;
  }
  bool changed = next.image_path != before.image_path || next.frosted_glass != before.frosted_glass;
  if (!changed && state.last_failure) return std::nullopt;
  bool reusable =
      state.loaded && state.loaded->image_path == next.image_path && state.loaded->frosted_glass == next.frosted_glass;
  if (changed && reusable) {
    bump(state.counter);
    state.pending.reset();
    state.last_failure.reset();
    return std::nullopt;
  }
  if (!changed && (state.pending || reusable)) return std::nullopt;
  std::uint64_t generation = bump(state.counter);
  state.pending = BackgroundLoadRequest{next.image_path, next.frosted_glass, generation, state.counter};
  state.last_failure.reset();
  return state.pending;
}

float frost_sigma(std::uint32_t shorter_side) {
  return std::max(0.5f, static_cast<float>(shorter_side) * 10.0f / 600.0f);
}

std::vector<float> gaussian_kernel(float sigma) {
  double raw = ((static_cast<double>(sigma) - 0.8) / 0.3 + 1) * 2 + 1;
  int length = std::max(3, static_cast<int>(raw)) | 1;
  std::vector<float> kernel(static_cast<std::size_t>(length));
  const int centre = length / 2;
  float sum = 0;
  for (int j = 0; j < length; ++j) {
    float x = static_cast<float>(j - centre) / sigma;
    kernel[static_cast<std::size_t>(j)] = std::exp(-0.5f * x * x) / (2.5066283f * sigma);
    sum += kernel[static_cast<std::size_t>(j)];
  }
  if (sum != 0) {
    for (float& w : kernel) w /= sum;
  }
  return kernel;
}

image::RgbaImage scale_to_box(const image::RgbaImage& image, std::uint32_t box) {
  if (image.empty()) return image;
  double scale = std::min(static_cast<double>(box) / image.width, static_cast<double>(box) / image.height);
  return resize_to(image, scale);
}

image::RgbaImage frost_background_image(const image::RgbaImage& decoded) {
  if (decoded.empty()) return decoded;
  image::RgbaImage work = std::max(decoded.width, decoded.height) <= kFrostBox ? decoded : scale_to_box(decoded, kFrostBox);
  const std::size_t count = std::size_t{work.width} * work.height;
  std::vector<float> pixels(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    float a = work.pixels[i * 4 + 3] / 255.0f;
    for (int c = 0; c < 3; ++c) pixels[i * 4 + static_cast<std::size_t>(c)] = work.pixels[i * 4 + static_cast<std::size_t>(c)] / 255.0f * a;
    pixels[i * 4 + 3] = a;
  }
  auto kernel = gaussian_kernel(frost_sigma(std::min(work.width, work.height)));
  blur_pass(pixels, work.width, work.height, kernel, true);
  blur_pass(pixels, work.width, work.height, kernel, false);
  for (std::size_t i = 0; i < count; ++i) {
    float* px = pixels.data() + i * 4;
    float a = std::clamp(px[3], 0.0f, 1.0f);
    float r = a > 0 ? px[0] / a : 0, g = a > 0 ? px[1] / a : 0, b = a > 0 ? px[2] / a : 0;
    float out[4] = {1.06296f * r - 0.0572f * g - 0.00576f * b, -0.01704f * r + 1.0228f * g - 0.00576f * b,
                    -0.01704f * r - 0.0572f * g + 1.07424f * b, a};
    for (int c = 0; c < 4; ++c) {
      work.pixels[i * 4 + static_cast<std::size_t>(c)] =
          static_cast<std::uint8_t>(std::lround(std::clamp(out[c], 0.0f, 1.0f) * 255.0f));
    }
  }
  return work;
}

BackgroundLoadOutcome load_window_background(const BackgroundSnapshotSource& snapshot_source,
                                             const BackgroundLoadRequest& request) {
  if (!is_current(request)) return stale(request);
  WindowBackgroundSnapshot snapshot = snapshot_source ? snapshot_source(kMaxBackgroundFileBytes) : WindowBackgroundSnapshot{};
  if (!is_current(request)) return stale(request);
  if (!snapshot.image_path || text::trim(*snapshot.image_path) != request.image_path) return stale(request);
  if (snapshot.too_large || (snapshot.bytes && snapshot.bytes->size() > kMaxBackgroundFileBytes)) {
    return outcome(request, BackgroundFailure::TooLarge);
  }
  if (!snapshot.bytes) return outcome(request, BackgroundFailure::Unreadable);
  const auto& bytes = *snapshot.bytes;
  auto format = image::sniff_image_format(bytes);
  if (!format) return outcome(request, BackgroundFailure::Undecodable);
  image::DecodeLimits limits;
  limits.max_bytes = kMaxDecodeBytes;
  limits.max_pixels = std::uint64_t{kMaxDecodeSide} * kMaxDecodeSide;
  auto decoded = image::decode_image(bytes, limits);
  if (!decoded || decoded->empty() || decoded->width > kMaxDecodeSide || decoded->height > kMaxDecodeSide) {
    return outcome(request, BackgroundFailure::Undecodable);
  }
  SharedEncodedImage prepared;
  if (*format == image::ImageFormat::Gif) {
    prepared = make_encoded_image(EncodedFormat::Gif, bytes);
  } else {
    image::RgbaImage picture =
        request.frosted_glass ? frost_background_image(*decoded) : scale_to_box(*decoded, kSharpBox);
    auto png = image::encode_png(picture);
    if (!png) return outcome(request, BackgroundFailure::Undecodable);
    prepared = make_encoded_image(EncodedFormat::Png, std::move(*png));
  }
  NativeContentResources model;
  model.images["window-background"] = ContentImage{prepared, nullptr, 0, 0};
  trim_resources_to_budget(model, kBackgroundContentBudget);
  const auto& kept = model.images.at("window-background");
  if (!kept || !kept->image) return outcome(request, BackgroundFailure::NotPrepared);
  auto loaded = std::make_shared<LoadedBackground>();
  loaded->image_path = request.image_path;
  loaded->frosted_glass = request.frosted_glass;
  loaded->image = kept->image;
  loaded->holder = std::make_shared<EncodedImageHolder>(collect_resource_images(model));
  if (!is_current(request)) return stale(request);
  return {request, BackgroundLoaded{std::move(loaded)}};
}

bool apply_background_outcome(WindowBackgroundState& state, const BackgroundLoadOutcome& outcome,
                              const json::Value& values) {
  const BackgroundLoadRequest& r = outcome.request;
  if (!state.pending || state.pending->counter != r.counter || state.pending->generation != r.generation ||
      !r.counter || r.counter->load() != r.generation || state.pending->image_path != r.image_path ||
      state.pending->frosted_glass != r.frosted_glass || state.settings.image_path != r.image_path ||
      state.settings.frosted_glass != r.frosted_glass || read_window_background_image(values) != r.image_path ||
      frosted_of(values) != r.frosted_glass) {
    return false;
  }
  if (const auto* loaded = std::get_if<BackgroundLoaded>(&outcome.result)) {
    state.loaded = loaded->background;
    state.last_failure.reset();
  } else if (const auto* failed = std::get_if<BackgroundFailed>(&outcome.result)) {
    state.loaded.reset();
    state.last_failure = failed->kind;
  }
  state.pending.reset();
  return true;
}

AnyElement window_background_element(const LoadedBackground& background, const WindowBackgroundSettings& settings) {
  float opacity = 0.15f + 0.85f * static_cast<float>(settings.blend) / 100.0f;
  return div()
      .id("window-background")
      .absolute()
      .inset(px(0))
      .overflow_hidden()
      .opacity(opacity)
      .child(img(background.image).w(percent(100)).h(percent(100)).object_fit(ObjectFit::Cover));
}

}  // namespace vantrell::ui
