#include "ui/framework/encoded_image_frames.h"

#include <algorithm>
#include <cstring>

#include <gif_lib.h>
#include <webp/demux.h>

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>

#include "core/image/image_decode.h"

namespace vantrell::ui {
namespace {

using std::chrono::milliseconds;

// Frames shorter than this are shown for 100 ms, as viewers commonly do:
// such delays are written by tools that mean "as fast as you like".
constexpr milliseconds kShortestDelay{20};
constexpr milliseconds kDefaultDelay{100};
constexpr int kMaxSvgSide = 4096;

milliseconds frame_delay(int ms) { return milliseconds(ms) < kShortestDelay ? kDefaultDelay : milliseconds(ms); }

QImage premultiplied(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height) {
  QImage view(rgba, static_cast<int>(width), static_cast<int>(height), static_cast<qsizetype>(width) * 4,
              QImage::Format_RGBA8888);
  return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool frames_fit(std::uint64_t canvas_pixels, std::uint64_t count) {
  if (count == 0 || count > kMaxImageFrames) return false;
  return canvas_pixels * 4 * count <= kMaxImageFrameBytes;
}

struct GifInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

int read_gif(GifFileType* gif, GifByteType* out, int wanted) {
  auto* input = static_cast<GifInput*>(gif->UserData);
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(wanted), input->size - input->at);
  std::memcpy(out, input->data + input->at, n);
  input->at += n;
  return static_cast<int>(n);
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    if (gif) DGifCloseFile(gif, nullptr);
  }
};

// Counts the frames by walking the blocks without decoding them.
std::optional<std::uint64_t> count_gif_frames(std::span<const std::uint8_t> b) {
  if (b.size() < 13) return std::nullopt;
  std::size_t at = 13;
  if (b[10] & 0x80) at += 3u * (1u << ((b[10] & 0x07) + 1));
  std::uint64_t frames = 0;
  auto skip_blocks = [&](std::size_t from) -> std::optional<std::size_t> {
    while (from < b.size()) {
      std::size_t length = b[from++];
      if (length == 0) return from;
      from += length;
    }
    return std::nullopt;
  };
  while (at < b.size()) {
    if (b[at] == ';') return frames;
    if (b[at] == '!') {
      auto next = skip_blocks(at + 2);
      if (!next) return std::nullopt;
      at = *next;
    } else if (b[at] == ',') {
      if (at + 10 > b.size()) return std::nullopt;
      std::uint8_t flags = b[at + 9];
      at += 10;
      if (flags & 0x80) at += 3u * (1u << ((flags & 0x07) + 1));
      auto next = skip_blocks(at + 1);
      if (!next) return std::nullopt;
      at = *next;
      if (++frames > kMaxImageFrames) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<ImageFrames> decode_gif_frames(std::span<const std::uint8_t> bytes) {
  auto count = count_gif_frames(bytes);
  if (!count) return std::nullopt;
  GifInput input{bytes.data(), bytes.size()};
  int error = 0;
  GifCloser closer{DGifOpen(&input, read_gif, &error)};
  GifFileType* gif = closer.gif;
  if (!gif) return std::nullopt;
  const auto width = static_cast<std::uint32_t>(gif->SWidth), height = static_cast<std::uint32_t>(gif->SHeight);
  if (width == 0 || height == 0 || !frames_fit(std::uint64_t{width} * height, *count)) return std::nullopt;
  std::vector<std::uint8_t> canvas(std::size_t{width} * height * 4, 0);
  std::vector<std::uint8_t> previous;
  ImageFrames out;
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  while (true) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return std::nullopt;
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) return std::nullopt;
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) DGifExtensionToGCB(block[0], block + 1, &control);
      while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return std::nullopt;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) != GIF_OK) return std::nullopt;
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0 ||
        static_cast<std::uint32_t>(desc.Left + desc.Width) > width ||
        static_cast<std::uint32_t>(desc.Top + desc.Height) > height) {
      return std::nullopt;
    }
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map) return std::nullopt;
    std::vector<GifPixelType> indices(static_cast<std::size_t>(desc.Width) * desc.Height);
    std::vector<int> rows(static_cast<std::size_t>(desc.Height));
    if (desc.Interlace) {
      std::size_t n = 0;
      for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int y = start; y < desc.Height; y += step) rows[n++] = y;
      }
    } else {
      for (int y = 0; y < desc.Height; ++y) rows[static_cast<std::size_t>(y)] = y;
    }
    for (int row : rows) {
      if (DGifGetLine(gif, indices.data() + static_cast<std::size_t>(row) * desc.Width, desc.Width) != GIF_OK) {
        return std::nullopt;
      }
    }
    if (control.DisposalMode == DISPOSE_PREVIOUS) previous = canvas;
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        int index = indices[static_cast<std::size_t>(y) * desc.Width + x];
        if (index == control.TransparentColor || index >= map->ColorCount) continue;
        std::uint8_t* px = canvas.data() + (std::size_t{static_cast<std::uint32_t>(desc.Top + y)} * width +
                                            static_cast<std::uint32_t>(desc.Left + x)) * 4;
        px[0] = map->Colors[index].Red;
        px[1] = map->Colors[index].Green;
        px[2] = map->Colors[index].Blue;
        px[3] = 255;
      }
    }
    out.frames.push_back(premultiplied(canvas.data(), width, height));
    out.delays.push_back(frame_delay(control.DelayTime * 10));
    if (control.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = 0; y < desc.Height; ++y) {
        std::uint8_t* row = canvas.data() + (std::size_t{static_cast<std::uint32_t>(desc.Top + y)} * width +
                                             static_cast<std::uint32_t>(desc.Left)) * 4;
        std::memset(row, 0, static_cast<std::size_t>(desc.Width) * 4);
      }
    } else if (control.DisposalMode == DISPOSE_PREVIOUS && !previous.empty()) {
      canvas = previous;
    }
    control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  }
  if (out.frames.empty()) return std::nullopt;
  return out;
}

struct AnimDecoder {
  WebPAnimDecoder* decoder = nullptr;
  ~AnimDecoder() {
    if (decoder) WebPAnimDecoderDelete(decoder);
  }
};

std::optional<ImageFrames> decode_webp_frames(std::span<const std::uint8_t> bytes) {
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return std::nullopt;
  options.color_mode = MODE_RGBA;
  AnimDecoder decoder{WebPAnimDecoderNew(&data, &options)};
  if (!decoder.decoder) return std::nullopt;
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.decoder, &info)) return std::nullopt;
  if (info.canvas_width == 0 || info.canvas_height == 0 ||
      !frames_fit(std::uint64_t{info.canvas_width} * info.canvas_height, info.frame_count)) {
    return std::nullopt;
  }
  ImageFrames out;
  int last = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder.decoder)) {
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.decoder, &pixels, &timestamp) || !pixels) return std::nullopt;
    out.frames.push_back(premultiplied(pixels, info.canvas_width, info.canvas_height));
    out.delays.push_back(frame_delay(timestamp - last));
    last = timestamp;
    if (out.frames.size() > kMaxImageFrames) return std::nullopt;
  }
  if (out.frames.empty()) return std::nullopt;
  return out;
}

std::optional<ImageFrames> still(QImage image) {
  if (image.isNull()) return std::nullopt;
  ImageFrames out;
  out.frames.push_back(std::move(image));
  out.delays.push_back(milliseconds(0));
  return out;
}

std::optional<ImageFrames> decode_svg(std::span<const std::uint8_t> bytes) {
  QSvgRenderer renderer(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  if (!renderer.isValid()) return std::nullopt;
  QSize size = renderer.defaultSize();
  if (size.isEmpty() || size.width() > kMaxSvgSide || size.height() > kMaxSvgSide) return std::nullopt;
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return std::nullopt;
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return still(std::move(image));
}

}  // namespace

std::optional<ImageFrames> decode_image_frames(const EncodedImage& image) {
  std::span<const std::uint8_t> bytes = image.bytes;
  std::optional<ImageFrames> out;
  if (image.format == EncodedFormat::Svg) {
    out = decode_svg(bytes);
  } else if (image.format == EncodedFormat::Gif) {
    out = decode_gif_frames(bytes);
  } else if (image.format == EncodedFormat::WebP) {
    out = decode_webp_frames(bytes);
  } else {
    auto decoded = image::decode_image(bytes);
    if (decoded && !decoded->empty()) out = still(premultiplied(decoded->pixels.data(), decoded->width, decoded->height));
  }
  if (out) {
    for (auto delay : out->delays) out->duration += delay;
  }
  return out;
}

std::size_t frame_at(const ImageFrames& frames, std::chrono::milliseconds elapsed) {
  if (frames.frames.size() <= 1 || frames.duration.count() <= 0) return 0;
  milliseconds at = elapsed.count() < 0 ? milliseconds(0) : elapsed % frames.duration;
  for (std::size_t i = 0; i < frames.delays.size(); ++i) {
    if (at < frames.delays[i]) return i;
    at -= frames.delays[i];
  }
  return frames.frames.size() - 1;
}

}  // namespace vantrell::ui
