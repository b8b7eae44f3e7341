#include "ui/content/history_image_resources.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "core/image/png_encode.h"
#include "core/image/testing/image_fixtures.h"
#include "core/storage_core/resources/resource_test_drive.h"
#include "ui/content/history_thumbnail_cache.h"

namespace vantrell::ui {
namespace {

using image::testing::pattern_image;

const std::string kRoot = "C:\\Data";
const std::string kFolder = "C:\\Data\\Image\\Thumbnails\\history-v1";

std::string png_bytes(std::uint32_t w, std::uint32_t h) {
  auto png = image::encode_png(pattern_image(w, h)).value();
  return std::string(png.begin(), png.end());
}

class HistoryImageTest : public testing::ResourceDriveTest {
 protected:
  void SetUp() override {
    ResourceDriveTest::SetUp();
    make_folder(kRoot);
  }
  HistoryImageResource load(const std::string& path, std::uint32_t height = 300, std::string id = "item") {
    return load_history_image(fs(), clock, HistoryImageRequest{std::move(id), path, kRoot, height});
  }
  std::string probe_code(const std::string& path) {
    auto header = probe_history_image(fs(), path);
    return header ? std::string() : header.error();
  }
  ManualClock clock;
};

TEST_F(HistoryImageTest, RefusedPaths) {
  write("C:\\Pics\\a.png", png_bytes(4, 4));
  struct Case {
    std::string path;
    std::string code;
  } cases[] = {
      {"C:\\Pics\\..\\Pics\\a.png", "HISTORY_IMAGE_PATH"},
      {"C:/Pics/../Pics/a.png", "HISTORY_IMAGE_PATH"},
      {"Pics\\a.png", "HISTORY_IMAGE_PATH"},
      {"\\\\.\\C:\\Pics\\a.png", "HISTORY_IMAGE_PATH"},
      {"\\\\?\\GlobalRoot\\Device\\a.png", "HISTORY_IMAGE_PATH"},
      {"C:\\Pics\\a.png\\b.png", "HISTORY_IMAGE_PATH"},  // a file on the way
      {"C:\\Pics", "HISTORY_IMAGE_SIZE"},
      {"C:\\Pics\\missing.png", "HISTORY_IMAGE_MISSING"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(probe_code(c.path), c.code) << c.path;
    auto resource = load(c.path);
    EXPECT_EQ(resource.code, c.code) << c.path;
    EXPECT_FALSE(resource.info);
    ASSERT_EQ(resource.content.size(), 1u);
    EXPECT_FALSE(resource.content.begin()->second);
  }
  EXPECT_EQ(history_image_status("HISTORY_IMAGE_PATH"), HistoryImageStatus::Refused);
  EXPECT_EQ(history_image_status("HISTORY_IMAGE_EMPTY"), HistoryImageStatus::Unavailable);
  EXPECT_EQ(load("").status, HistoryImageStatus::Refused);
  EXPECT_EQ(load_history_image(fs(), clock, {"x", std::nullopt, kRoot, 10}).code, "HISTORY_IMAGE_UNAVAILABLE");
}

TEST_F(HistoryImageTest, LinksAndPlaceholdersAreUnsafeAndNotRead) {
  write("C:\\Real\\a.png", png_bytes(4, 4));
  link("C:\\Junction", host("C:\\Real"));
  EXPECT_EQ(probe_code("C:\\Junction\\a.png"), "HISTORY_IMAGE_UNSAFE_PATH");
  write("C:\\Cloud\\b.png", png_bytes(4, 4));
  ASSERT_TRUE(fs().set_extra_attributes("C:\\Cloud\\b.png", platform::kAttrRecallOnDataAccess));
  auto resource = load("C:\\Cloud\\b.png");
  EXPECT_EQ(resource.code, "HISTORY_IMAGE_UNSAFE_PATH");
  EXPECT_EQ(resource.status, HistoryImageStatus::Refused);
}

TEST_F(HistoryImageTest, SizeLimits) {
  write("C:\\Pics\\empty.png", "");
  EXPECT_EQ(probe_code("C:\\Pics\\empty.png"), "HISTORY_IMAGE_EMPTY");
  // A PNG header followed by zeros up to the size.
  auto sized = [&](const std::string& path, std::uint64_t size) {
    write(path, png_bytes(4, 4).substr(0, 33));
    std::filesystem::resize_file(host(path), size);
  };
  sized("C:\\Pics\\max.png", kHistoryImageMaxBytes);
  sized("C:\\Pics\\over.png", kHistoryImageMaxBytes + 1);
  EXPECT_EQ(probe_code("C:\\Pics\\max.png"), "");
  EXPECT_EQ(probe_code("C:\\Pics\\over.png"), "HISTORY_IMAGE_SIZE");
  auto max = load("C:\\Pics\\max.png");
  EXPECT_EQ(max.code, "HISTORY_IMAGE_DECODE");  // accepted, then not a picture
  EXPECT_EQ(max.status, HistoryImageStatus::Undecodable);
}

TEST_F(HistoryImageTest, UnknownHeaders) {
  write("C:\\Pics\\short.bin", std::string(100, 'q'));
  EXPECT_EQ(probe_code("C:\\Pics\\short.bin"), "HISTORY_IMAGE_HEADER");
  write("C:\\Pics\\long.bin", std::string(300'000, 'q'));
  EXPECT_EQ(probe_code("C:\\Pics\\long.bin"), "HISTORY_IMAGE_HEADER");
}

TEST_F(HistoryImageTest, FileHeldForWritingIsBusyAndDeletedFileIsMissing) {
  write("C:\\Pics\\a.png", png_bytes(4, 4));
  {
    platform::OpenRequest request{"C:\\Pics\\a.png", platform::kGenericWrite, platform::kFileShareRead,
                                  platform::Disposition::OpenExisting, 0};
    auto writer = fs().open(request);
    ASSERT_TRUE(writer);
    EXPECT_EQ(load("C:\\Pics\\a.png").code, "HISTORY_IMAGE_BUSY");
  }
  ASSERT_EQ(probe_code("C:\\Pics\\a.png"), "");
  ASSERT_TRUE(fs().delete_file("C:\\Pics\\a.png"));
  EXPECT_EQ(load("C:\\Pics\\a.png").code, "HISTORY_IMAGE_MISSING");
}

TEST_F(HistoryImageTest, SameSizeOverwriteChangesTheSourceKey) {
  std::string bytes = png_bytes(8, 8);
  write("C:\\Pics\\a.png", bytes);
  auto when = std::filesystem::last_write_time(host("C:\\Pics\\a.png"));
  auto first = probe_history_image(fs(), "C:\\Pics\\a.png");
  ASSERT_TRUE(first);
  bytes[40] = static_cast<char>(bytes[40] ^ 0x55);  // inside the prefix
  write("C:\\Pics\\a.png", bytes);
  std::filesystem::last_write_time(host("C:\\Pics\\a.png"), when);
  auto second = probe_history_image(fs(), "C:\\Pics\\a.png");
  ASSERT_TRUE(second);
  EXPECT_NE(first->source_key, second->source_key);
  EXPECT_NE(history_display_key(first->source_key, 300), history_display_key(second->source_key, 300));
}

TEST_F(HistoryImageTest, ChangesWhileOpenAreSourceChanged) {
  write("C:\\Pics\\a.png", png_bytes(8, 8));
  auto source = open_history_image_source(fs(), "C:\\Pics\\a.png");
  ASSERT_TRUE(source);
  auto header = read_image_header(*source);
  ASSERT_TRUE(header);
  // Another program grows the file (it shares reading only, so the change
  // comes from outside the program's own handles).
  std::filesystem::resize_file(host("C:\\Pics\\a.png"), 10'000);
  EXPECT_EQ(verify_source_unchanged(fs(), *source).error(), "HISTORY_IMAGE_SOURCE_CHANGED");
  auto rendered = render_display_thumbnail(fs(), std::move(*source), *header, 100);
  ASSERT_FALSE(rendered);
  EXPECT_EQ(rendered.error(), "HISTORY_IMAGE_SOURCE_CHANGED");
  EXPECT_EQ(history_image_status(rendered.error()), HistoryImageStatus::SourceChanged);
}

TEST_F(HistoryImageTest, LoadRendersPublishesAndLaterHitsTheCache) {
  write("C:\\Pics\\photo.png", png_bytes(2000, 1000));
  auto ready = load("C:\\Pics\\photo.png", 300);
  ASSERT_EQ(ready.status, HistoryImageStatus::Ready) << ready.code;
  ASSERT_TRUE(ready.info);
  EXPECT_EQ(ready.info->file_name, "photo.png");
  EXPECT_EQ(ready.info->width, 2000u);
  const auto& image = ready.content.at("history-primary-image");
  ASSERT_TRUE(image && image->raster);
  EXPECT_EQ(image->raster->width, 600u);
  EXPECT_EQ(image->raster->height, 300u);
  EXPECT_EQ(image->logical_width, 2000.0f);

  auto display_key = history_display_key(ready.info->source_key, 300);
  auto cache_file = thumbnail_file_path(kFolder, display_key);
  ASSERT_TRUE(exists(cache_file));
  // Replace the cached thumbnail by another valid one: the next load shows it.
  auto other = std::make_shared<EncodedImage>();
  other->bytes = image::encode_png(pattern_image(30, 15)).value();
  auto record = encode_thumbnail_record(DisplayImage{other, nullptr, 2000, 1000}, display_key);
  ASSERT_TRUE(fs().write_file(cache_file, std::string(record->begin(), record->end())));
  auto hit = load("C:\\Pics\\photo.png", 300);
  ASSERT_EQ(hit.status, HistoryImageStatus::Ready);
  EXPECT_EQ(hit.content.at("history-primary-image")->raster->width, 30u);
  // A corrupt cache file is skipped: the picture is rendered again.
  ASSERT_TRUE(fs().write_file(cache_file, "CLTHMB01 broken"));
  auto again = load("C:\\Pics\\photo.png", 300);
  ASSERT_EQ(again.status, HistoryImageStatus::Ready);
  EXPECT_EQ(again.content.at("history-primary-image")->raster->width, 600u);
}

TEST_F(HistoryImageTest, TargetHeightsAreClampedAndKeyed) {
  write("C:\\Pics\\photo.png", png_bytes(100, 2000));
  auto tiny = load("C:\\Pics\\photo.png", 0);
  auto tall = load("C:\\Pics\\photo.png", 2000);
  ASSERT_EQ(tiny.status, HistoryImageStatus::Ready);
  ASSERT_EQ(tall.status, HistoryImageStatus::Ready);
  EXPECT_EQ(tiny.content.at("history-primary-image")->raster->height, 1u);
  EXPECT_EQ(tall.content.at("history-primary-image")->raster->height, 640u);
  auto key = tiny.info->source_key;
  EXPECT_EQ(history_display_key(key, clamp_target_height(0)), history_display_key(key, 1));
  EXPECT_NE(history_display_key(key, 1), history_display_key(key, 300));
  EXPECT_NE(history_display_key(key, 640), history_display_key(key, 300));
}

TEST_F(HistoryImageTest, LoadsOfOneKeyShareTheirWorkSlot) {
  write("C:\\Pics\\photo.png", png_bytes(64, 64));
  auto header = probe_history_image(fs(), "C:\\Pics\\photo.png");
  ASSERT_TRUE(header);
  // While a worker holds the slot with a finished value, others take it.
  auto slot = work_slot(kRoot, history_display_key(header->source_key, 300));
  auto marker = std::make_shared<DecodedImage>();
  marker->id = 77;
  slot->state = DisplayImage{nullptr, marker, 64, 64};
  auto shared = load("C:\\Pics\\photo.png", 300);
  ASSERT_EQ(shared.status, HistoryImageStatus::Ready);
  EXPECT_EQ(shared.content.at("history-primary-image")->raster->id, 77u);
  EXPECT_FALSE(exists(thumbnail_file_path(kFolder, history_display_key(header->source_key, 300))));
  slot->state = std::string("HISTORY_IMAGE_DECODE");
  EXPECT_EQ(load("C:\\Pics\\photo.png", 300).code, "HISTORY_IMAGE_DECODE");
  slot.reset();
  // Concurrent loads all succeed and leave one cache file.
  std::vector<std::thread> threads;
  std::vector<HistoryImageResource> results(4);
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] { results[i] = load("C:\\Pics\\photo.png", 300); });
  }
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r.status, HistoryImageStatus::Ready) << r.code;
  EXPECT_EQ(names_in(kFolder).size(), 1u);
}

TEST_F(HistoryImageTest, BrokenPictureIsUndecodableAndNothingIsCached) {
  std::string bytes = png_bytes(16, 16);
  bytes.resize(60);  // header intact, pixels cut off
  write("C:\\Pics\\broken.png", bytes);
  auto resource = load("C:\\Pics\\broken.png");
  EXPECT_EQ(resource.code, "HISTORY_IMAGE_DECODE");
  EXPECT_EQ(resource.status, HistoryImageStatus::Undecodable);
  EXPECT_TRUE(exists("C:\\Pics\\broken.png"));
  EXPECT_FALSE(exists(kFolder));
}

TEST(HistoryPrimaryImageKey, OnlyImageItemsAndChangesWithTheSourceKey) {
  EXPECT_FALSE(history_primary_image_key("TextClipItem", "1", ""));
  auto without = history_primary_image_key("ImageClipItem", "1", "");
  auto with = history_primary_image_key("ImageClipItem", "1", std::string(64, 'a'));
  ASSERT_TRUE(without && with);
  EXPECT_NE(*without, *with);
  ASSERT_EQ(with->parts.size(), 1u);
  EXPECT_EQ(with->parts[0].kind, ContentKeyPart::Kind::Image);
  EXPECT_TRUE(with->parts[0].text.starts_with("@history-primary:"));
  EXPECT_EQ(with->parts[0].text.size(), 17u + 64u);
}

}  // namespace
}  // namespace vantrell::ui
