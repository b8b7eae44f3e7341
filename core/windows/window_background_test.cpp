#include "core/windows/window_background.h"

#include <gtest/gtest.h>

#include "core/windows/foreign_windows_fixture.h"

namespace vantrell {
namespace {

namespace p = platform;

TEST(WindowBackground, MimeTypesByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\pics\\Photo.JPG", "image/jpeg"},  {"C:\\pics\\a.jpeg", "image/jpeg"},
      {"C:\\pics\\a.PNG", "image/png"},       {"C:\\pics\\a.gif", "image/gif"},
      {"C:\\pics\\a.bmp", "image/bmp"},       {"C:\\pics\\a.webp", "image/webp"},
      {"C:\\pics\\.png", "application/octet-stream"}, {"C:\\pics\\image.", "application/octet-stream"},
      {"C:\\pics\\image", "application/octet-stream"}, {"C:\\pics\\a.svg", "application/octet-stream"},
      {"C:\\", "application/octet-stream"},
  };
  for (auto [path, mime] : cases) EXPECT_EQ(mime_type_for_path(path), mime) << path;
}

TEST(WindowBackground, ClipSettingWinsEvenWhenEmpty) {
  EXPECT_EQ(effective_background_path(std::string(), "C:\\g.png"), std::optional<std::string>(""));
  EXPECT_EQ(effective_background_path(std::nullopt, "C:\\g.png"), std::optional<std::string>("C:\\g.png"));
  EXPECT_EQ(effective_background_path(std::nullopt, ""), std::nullopt);
}

class WindowBackgroundRead : public ::testing::Test, public testing::ForeignWindowsFixture {
 protected:
  p::FileSystem& fs() { return *sim.desktop.fs; }
  void write(const std::string& path, std::size_t size) {
    ASSERT_TRUE(fs().write_file(path, std::string(size, 'x')));
  }
};

TEST_F(WindowBackgroundRead, LimitTable) {
  constexpr std::uint64_t kLimit = 200'000;  // more than three read chunks
  struct Case {
    std::size_t size;
    bool image;
    bool too_large;
  };
  for (const Case& c : {Case{0, true, false}, Case{10, true, false}, Case{kLimit - 1, true, false},
                        Case{kLimit, true, false}, Case{kLimit + 1, false, true}}) {
    write("C:\\bg.png", c.size);
    const WindowBackgroundSnapshot snap = read_window_background(fs(), "C:\\Data", "C:\\bg.png", kLimit);
    EXPECT_EQ(snap.image.has_value(), c.image) << c.size;
    EXPECT_EQ(snap.too_large, c.too_large) << c.size;
    if (snap.image) {
      EXPECT_EQ(snap.image->bytes.size(), c.size);
      EXPECT_EQ(snap.image->mime_type, "image/png");
    }
    EXPECT_EQ(snap.data_root, "C:\\Data");
  }
  const WindowBackgroundSnapshot missing = read_window_background(fs(), "C:\\Data", "C:\\none.png", kLimit);
  EXPECT_FALSE(missing.image);
  EXPECT_FALSE(missing.too_large);
  EXPECT_EQ(missing.image_path, "C:\\none.png");
  const WindowBackgroundSnapshot empty_path = read_window_background(fs(), "C:\\Data", std::string(), kLimit);
  EXPECT_FALSE(empty_path.image);
  EXPECT_FALSE(read_window_background(fs(), "C:\\Data", std::nullopt, kLimit).image);
}

TEST_F(WindowBackgroundRead, ReadErrorsGiveNoImage) {
  write("C:\\bg.jpg", 100);
  fs().failures().fail_next(p::FsOp::Read, 5);
  WindowBackgroundSnapshot snap = read_window_background(fs(), "C:\\Data", "C:\\bg.jpg", 1000);
  EXPECT_FALSE(snap.image);
  EXPECT_FALSE(snap.too_large);
  fs().failures().fail_next(p::FsOp::Info, 5);
  snap = read_window_background(fs(), "C:\\Data", "C:\\bg.jpg", 1000);
  EXPECT_FALSE(snap.image);
}

}  // namespace
}  // namespace vantrell
