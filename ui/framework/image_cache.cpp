#include "ui/framework/image_cache.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>

#include "ui/framework/asset_source.h"
#include "ui/framework/encoded_image_frames.h"

namespace vantrell::ui {

namespace {

struct MaskKey {
  std::string path;
  int width;
  int height;
  friend bool operator==(const MaskKey&, const MaskKey&) = default;
};
struct MaskKeyHash {
  std::size_t operator()(const MaskKey& k) const {
    return std::hash<std::string>()(k.path) ^ (static_cast<std::size_t>(k.width) << 20) ^
           static_cast<std::size_t>(k.height);
  }
};

void release_decoded(void* info) { delete static_cast<std::shared_ptr<const DecodedImage>*>(info); }

}  // namespace

struct ImageCache::Impl {
  std::unordered_map<std::string, QImage> assets;  // null image: failed
  std::unordered_map<std::string, std::shared_ptr<QSvgRenderer>> svgs;  // null: failed
  std::unordered_map<MaskKey, QImage, MaskKeyHash> masks;
  std::unordered_map<MaskKey, QImage, MaskKeyHash> masks_previous;
  std::unordered_map<uint64_t, QImage> decoded;
  std::unordered_map<uint64_t, QImage> decoded_previous;
  struct Animated {
    ImageFrames frames;
    SteadyTime start;
  };
  // Encoded sources stay until dropped by id: an animation keeps its clock.
  std::unordered_map<uint64_t, std::shared_ptr<Animated>> encoded;  // null: failed
};

ImageCache::ImageCache() : impl_(std::make_unique<Impl>()) {}
ImageCache::~ImageCache() = default;

QImage ImageCache::asset_image(const AssetSource* source, const std::string& path) {
  if (auto it = impl_->assets.find(path); it != impl_->assets.end()) return it->second;
  QImage image;
  if (source != nullptr) {
    if (auto bytes = source->load(path)) {
      image = QImage::fromData(QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size())));
      if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
  }
  impl_->assets.emplace(path, image);
  return image;
}

QImage ImageCache::svg_mask(const AssetSource* source, const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  MaskKey key{path, width, height};
  if (auto it = impl_->masks.find(key); it != impl_->masks.end()) return it->second;
  if (auto it = impl_->masks_previous.find(key); it != impl_->masks_previous.end()) {
    QImage img = it->second;
    impl_->masks_previous.erase(it);
    impl_->masks.emplace(key, img);
    return img;
  }
  auto svg_it = impl_->svgs.find(path);
  if (svg_it == impl_->svgs.end()) {
    std::shared_ptr<QSvgRenderer> renderer;
    if (source != nullptr) {
      if (auto bytes = source->load(path)) {
        auto r = std::make_shared<QSvgRenderer>(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
        if (r->isValid()) renderer = r;
      }
    }
    svg_it = impl_->svgs.emplace(path, renderer).first;
  }
  QImage mask;
  if (svg_it->second) {
    mask = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, true);
    svg_it->second->render(&p, QRectF(0, 0, width, height));
  }
  impl_->masks.emplace(key, mask);
  return mask;
}

QImage ImageCache::decoded(const std::shared_ptr<const DecodedImage>& image) {
  if (!image || image->width == 0 || image->height == 0 ||
      image->rgba.size() < static_cast<std::size_t>(image->width) * image->height * 4) {
    return {};
  }
  if (auto it = impl_->decoded.find(image->id); it != impl_->decoded.end()) return it->second;
  if (auto it = impl_->decoded_previous.find(image->id); it != impl_->decoded_previous.end()) {
    QImage img = it->second;
    impl_->decoded_previous.erase(it);
    impl_->decoded.emplace(image->id, img);
    return img;
  }
  auto* keep = new std::shared_ptr<const DecodedImage>(image);
  QImage view(image->rgba.data(), static_cast<int>(image->width), static_cast<int>(image->height),
              static_cast<qsizetype>(image->width) * 4, QImage::Format_RGBA8888, release_decoded, keep);
  QImage converted = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  impl_->decoded.emplace(image->id, converted);
  return converted;
}

void ImageCache::finish_frame() {
  impl_->masks_previous.swap(impl_->masks);
  impl_->masks.clear();
  impl_->decoded_previous.swap(impl_->decoded);
  impl_->decoded.clear();
}

void ImageCache::drop_image(uint64_t id) {
  impl_->decoded.erase(id);
  impl_->decoded_previous.erase(id);
  impl_->encoded.erase(id);
}

QImage ImageCache::encoded(const std::shared_ptr<const EncodedImage>& image, SteadyTime now, bool* animated) {
  if (animated) *animated = false;
  if (!image) return {};
  auto it = impl_->encoded.find(image->id);
  if (it == impl_->encoded.end()) {
    std::shared_ptr<Impl::Animated> entry;
    if (auto frames = decode_image_frames(*image)) {
      entry = std::make_shared<Impl::Animated>(Impl::Animated{std::move(*frames), now});
    }
    it = impl_->encoded.emplace(image->id, std::move(entry)).first;
  }
  if (!it->second) return {};
  const ImageFrames& frames = it->second->frames;
  if (animated) *animated = frames.animated();
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - it->second->start);
  return frames.frames[frame_at(frames, elapsed)];
}

bool ImageCache::holds(uint64_t id) const {
  if (impl_->decoded.contains(id) || impl_->decoded_previous.contains(id)) return true;
  auto it = impl_->encoded.find(id);
  return it != impl_->encoded.end() && it->second != nullptr;
}

}  // namespace vantrell::ui
