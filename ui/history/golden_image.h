#pragma once

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/framework/test_app.h"

// Golden screenshots for the history window's tests: a frame is compared
// with the stored PNG tolerantly (font hinting may move a few pixels); a
// failing comparison writes the actual image and a difference image beside
// the test output. VANTRELL_UPDATE_GOLDEN=1 rewrites the stored images.
namespace vantrell::ui::testing {

struct GoldenDifference {
  double mean_channel_difference = 0;
  double share_far_off = 0;  // pixels with a channel off by more than 32
  bool same_size = true;
};

inline GoldenDifference compare_images(const QImage& a_in, const QImage& b_in, QImage* diff = nullptr) {
  GoldenDifference out;
  if (a_in.size() != b_in.size()) {
    out.same_size = false;
    return out;
  }
  const QImage a = a_in.convertToFormat(QImage::Format_ARGB32);
  const QImage b = b_in.convertToFormat(QImage::Format_ARGB32);
  if (diff) *diff = QImage(a.size(), QImage::Format_ARGB32);
  double total = 0;
  std::size_t far = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      const int d[4] = {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                        std::abs(qAlpha(p) - qAlpha(q))};
      total += d[0] + d[1] + d[2] + d[3];
      const int worst = std::max(std::max(d[0], d[1]), std::max(d[2], d[3]));
      if (worst > 32) ++far;
      if (diff) diff->setPixel(x, y, qRgb(worst > 32 ? 255 : worst * 4, 0, worst > 32 ? 0 : worst * 4));
    }
  }
  const double pixels = static_cast<double>(a.width()) * a.height();
  out.mean_channel_difference = pixels > 0 ? total / (pixels * 4) : 0;
  out.share_far_off = pixels > 0 ? static_cast<double>(far) / pixels : 0;
  return out;
}

inline std::filesystem::path golden_dir() {
  if (const char* source = std::getenv("VANTRELL_SOURCE_DIR"); source && *source) {
    return std::filesystem::path(source) / "ui" / "history" / "testdata" / "golden";
  }
  return std::filesystem::path("testdata") / "golden";
}

// Empty when the frame matches `name`.png (or was written as it).
inline std::string check_golden(const QImage& actual, const std::string& name) {
  const auto golden = golden_dir() / (name + ".png");
  const char* update = std::getenv("VANTRELL_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    return actual.save(QString::fromStdString(golden.string()), "PNG") ? "" : "cannot write " + golden.string();
  }
  QImage expected(QString::fromStdString(golden.string()));
  const auto out_dir = TestAppContext::screenshot_dir();
  std::filesystem::create_directories(out_dir);
  if (expected.isNull()) {
    actual.save(QString::fromStdString((out_dir / (name + ".actual.png")).string()), "PNG");
    return "no golden image " + golden.string() + " (VANTRELL_UPDATE_GOLDEN=1 writes it)";
  }
  QImage diff;
  const GoldenDifference d = compare_images(actual, expected, &diff);
  if (d.same_size && d.mean_channel_difference < 1.5 && d.share_far_off < 0.005) return "";
  actual.save(QString::fromStdString((out_dir / (name + ".actual.png")).string()), "PNG");
  if (!diff.isNull()) diff.save(QString::fromStdString((out_dir / (name + ".diff.png")).string()), "PNG");
  return name + ": mean channel difference " + std::to_string(d.mean_channel_difference) + ", share far off " +
         std::to_string(d.share_far_off) + (d.same_size ? "" : ", sizes differ") + "; actual and diff in " +
         out_dir.string();
}

}  // namespace vantrell::ui::testing
