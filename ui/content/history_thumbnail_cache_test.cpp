#include "ui/content/history_thumbnail_cache.h"

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/base/blake3.h"
#include "core/image/png_encode.h"
#include "core/image/testing/image_fixtures.h"
#include "core/storage_core/resources/resource_test_drive.h"

namespace vantrell::ui {
namespace {

using image::testing::pattern_image;

constexpr std::string_view kRoot = "C:\\Data";
const std::string kFolder = "C:\\Data\\Image\\Thumbnails\\history-v1";

std::string key_of(int n) { return blake3_hex("key" + std::to_string(n)); }

DisplayImage png_value(std::uint32_t width, std::uint32_t height, float logical_w = 2000, float logical_h = 2000) {
  auto encoded = std::make_shared<EncodedImage>();
  encoded->bytes = image::encode_png(pattern_image(width, height)).value();
  return DisplayImage{encoded, nullptr, logical_w, logical_h};
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ThumbnailCacheTest : public testing::ResourceDriveTest {
 protected:
  void SetUp() override {
    ResourceDriveTest::SetUp();
    make_folder(std::string(kRoot));
  }
  // Writes a record file for `key` straight into the cache folder.
  std::string put_record(const std::string& key, const std::string& bytes) {
    make_folder(kFolder);
    std::string path = thumbnail_file_path(kFolder, key);
    write(path, bytes);
    return path;
  }
  ThumbResult<DisplayImage> read(const std::string& key, std::optional<std::uint32_t> height = std::nullopt) {
    return read_thumbnail_record(fs(), thumbnail_file_path(kFolder, key), key, height);
  }
  ManualClock clock;
};

TEST_F(ThumbnailCacheTest, RecordRoundTripsWithAndWithoutTargetHeight) {
  auto key = key_of(1);
  auto record = encode_thumbnail_record(png_value(40, 30), key);
  ASSERT_TRUE(record) << record.error();
  ASSERT_TRUE(publish_thumbnail_record(fs(), clock, kRoot, key, *record, kThumbnailQuotaBytes, kThumbnailQuotaFiles));
  auto png = read(key);
  ASSERT_TRUE(png) << png.error();
  EXPECT_EQ(png->logical_width, 2000.0f);
  EXPECT_EQ(png->encoded->bytes.size(), record->size() - 88);
  auto raster = read(key, 15);
  ASSERT_TRUE(raster) << raster.error();
  ASSERT_TRUE(raster->raster);
  EXPECT_EQ(raster->raster->height, 15u);
  EXPECT_EQ(raster->raster->width, 20u);
}

TEST_F(ThumbnailCacheTest, BadFilesGiveTheirCodesAndStayOnDisk) {
  auto key = key_of(2);
  std::string good = as_text(*encode_thumbnail_record(png_value(40, 30), key));
  auto flip = [](std::string s, std::size_t at) {
    s[at] = static_cast<char>(s[at] ^ 1);
    return s;
  };
  // 88 bytes with a consistent header and no PNG.
  DisplayImage none{std::make_shared<EncodedImage>(), nullptr, 10, 10};
  std::string header_only = "CLTHMB01";
  {
    std::vector<std::uint8_t> out(header_only.begin(), header_only.end());
    float w = 10, h = 10;
    out.resize(88);
    std::memcpy(out.data() + 8, &w, 4);
    std::memcpy(out.data() + 12, &h, 4);
    auto empty_digest = blake3(std::span<const std::uint8_t>());
    std::memcpy(out.data() + 24, empty_digest.data(), 32);
    auto id = blake3(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
    std::memcpy(out.data() + 56, id.data(), 32);
    header_only = as_text(out);
  }
  std::string wide = as_text(*encode_thumbnail_record(png_value(1024, 10, 4000, 4000), key));
  {
    // The same record with a PNG of 1,025 pixels, digests made to match.
    auto png = image::encode_png(pattern_image(1025, 10)).value();
    std::vector<std::uint8_t> out(wide.begin(), wide.begin() + 88);
    std::uint64_t length = png.size();
    std::memcpy(out.data() + 16, &length, 8);
    auto digest = blake3(png);
    std::memcpy(out.data() + 24, digest.data(), 32);
    out.insert(out.end(), png.begin(), png.end());
    wide = as_text(out);
  }
  std::string bigger_than_logical = as_text(*encode_thumbnail_record(png_value(40, 30, 40, 30), key));
  bigger_than_logical[8] = 0;  // logical width 40.0f -> a smaller float
  bigger_than_logical[9] = 0;
  bigger_than_logical[10] = static_cast<char>(0x80);
  bigger_than_logical[11] = 0x3F;  // 1.0f
  struct Case {
    const char* name;
    std::string bytes;
    std::string want;
  } cases[] = {
      {"under 88 bytes", std::string(87, 'x'), "THUMB_CACHE_SIZE"},
      {"88 bytes, no PNG", header_only, "THUMB_CACHE_PNG"},
      {"bad magic", flip(good, 0), "THUMB_CACHE_HEADER"},
      {"another key", as_text(*encode_thumbnail_record(png_value(40, 30), key_of(3))), "THUMB_CACHE_HEADER"},
      {"flipped PNG bit", flip(good, good.size() - 20), "THUMB_CACHE_DIGEST"},
      {"length mismatch", good + "x", "THUMB_CACHE_HEADER"},
      {"1,025 pixels wide", wide, "THUMB_CACHE_PNG"},
      {"larger than logical", bigger_than_logical, "THUMB_CACHE_DIMENSIONS"},
  };
  for (const auto& c : cases) {
    auto path = put_record(key, c.bytes);
    auto got = read(key);
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.error(), c.want) << c.name;
    EXPECT_TRUE(exists(path)) << c.name;
  }
  sparse_file(thumbnail_file_path(kFolder, key), kThumbnailMaxFileBytes + 1);
  EXPECT_EQ(read(key).error(), "THUMB_CACHE_SIZE");
  EXPECT_EQ(read(key_of(99)).error(), "THUMB_CACHE_MISS");
}

TEST_F(ThumbnailCacheTest, DataRootRules) {
  struct Case {
    std::string root;
    bool ok;
  } cases[] = {
      {"C:\\Data", true},
      {"\\\\?\\C:\\Data", true},
      {"C:\\Users\\OneDrive - Company\\Data", false},
      {"C:\\Users\\dropbox\\Data", false},
      {"C:\\Users\\ICLOUD\\Data", false},
      {"C:\\Users\\Dropbox2\\Data", true},
      {"C:\\Users\\onedrive2\\Data", false},
      {"C:\\Data.\\x", false},
      {"C:\\Data \\x", false},
      {"\\\\server\\share\\Data", false},
      {"Data", false},
  };
  for (const auto& c : cases) {
    if (c.ok) make_folder(c.root.starts_with("\\\\?\\") ? c.root.substr(4) : c.root);
    auto folder = open_thumbnail_folder(fs(), c.root, true);
    EXPECT_EQ(folder.has_value(), c.ok) << c.root << " " << (folder ? "" : folder.error());
    if (!c.ok) {
      EXPECT_EQ(folder.error(), "THUMB_CACHE_UNSAFE_PATH") << c.root;
    }
  }
  EXPECT_EQ(open_thumbnail_folder(fs(), "\\\\?\\C:\\Data", false)->path, kFolder);
}

TEST_F(ThumbnailCacheTest, MissingFolderIsAMissAndIsNotCreated) {
  auto folder = open_thumbnail_folder(fs(), kRoot, false);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "THUMB_CACHE_MISS");
  EXPECT_FALSE(exists("C:\\Data\\Image"));
}

TEST_F(ThumbnailCacheTest, JunctionOrPlaceholderOnTheWayIsUnsafe) {
  make_folder("C:\\Real");
  link("C:\\Linked", host("C:\\Real"));
  EXPECT_EQ(open_thumbnail_folder(fs(), "C:\\Linked", true).error(), "THUMB_CACHE_UNSAFE_PATH");
  auto key = key_of(4);
  auto path = put_record(key, as_text(*encode_thumbnail_record(png_value(40, 30), key)));
  ASSERT_TRUE(fs().set_extra_attributes(path, platform::kAttrOffline));
  EXPECT_EQ(read(key).error(), "THUMB_CACHE_UNSAFE_PATH");
  EXPECT_EQ(remove_cache_file(fs(), path).error(), "THUMB_CACHE_UNSAFE_PATH");
  EXPECT_TRUE(exists(path));
}

TEST_F(ThumbnailCacheTest, PublishRefusesBeforeOpeningTheFolder) {
  std::vector<std::uint8_t> record(100, 0);
  EXPECT_EQ(publish_thumbnail_record(fs(), clock, kRoot, key_of(5), record, 99, 10).error(), "THUMB_CACHE_CAPACITY");
  EXPECT_EQ(publish_thumbnail_record(fs(), clock, kRoot, key_of(5), record, 1000, 0).error(), "THUMB_CACHE_CAPACITY");
  EXPECT_FALSE(exists("C:\\Data\\Image"));
}

TEST_F(ThumbnailCacheTest, QuotaEvictsTheOldestFirstAndSkipsYoungStagingFiles) {
  make_folder(kFolder);
  auto record = *encode_thumbnail_record(png_value(4, 4), key_of(0));
  auto now = std::filesystem::file_time_type::clock::now();
  // Three cache files of increasing age order, one fresh staging file and
  // one two hours old.
  for (int i = 1; i <= 3; ++i) {
    auto path = thumbnail_file_path(kFolder, key_of(i));
    write(path, as_text(record));
    std::filesystem::last_write_time(host(path), now - std::chrono::minutes(10 * (4 - i)));
  }
  std::string young = kFolder + "\\.clip-image-abc.stage";
  std::string old = kFolder + "\\.clip-image-old.stage";
  write(young, std::string(record.size(), 's'));
  write(old, std::string(record.size(), 's'));
  std::filesystem::last_write_time(host(young), now - std::chrono::hours(3));
  std::filesystem::last_write_time(host(old), now - std::chrono::hours(2));
  write(kFolder + "\\notes.txt", "ignored");
  clock.set_utc(UtcDateTime{std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::file_clock::to_sys(now).time_since_epoch()).count(), 0});
  std::filesystem::last_write_time(host(young), now - std::chrono::minutes(30));
  // Room for four files: the two-hour staging file goes, then the oldest
  // cache file; the young staging file stays but counts.
  ASSERT_TRUE(publish_thumbnail_record(fs(), clock, kRoot, key_of(9), record, kThumbnailQuotaBytes, 4));
  EXPECT_FALSE(exists(old));
  EXPECT_TRUE(exists(young));
  EXPECT_FALSE(exists(thumbnail_file_path(kFolder, key_of(1))));
  EXPECT_TRUE(exists(thumbnail_file_path(kFolder, key_of(2))));
  EXPECT_TRUE(exists(thumbnail_file_path(kFolder, key_of(9))));
  EXPECT_TRUE(exists(kFolder + "\\notes.txt"));
}

TEST_F(ThumbnailCacheTest, FullFolderEvictsOneFileAt1024) {
  make_folder(kFolder);
  auto record = *encode_thumbnail_record(png_value(2, 2), key_of(0));
  for (int i = 0; i < 1024; ++i) write(thumbnail_file_path(kFolder, key_of(1000 + i)), as_text(record));
  auto oldest = thumbnail_file_path(kFolder, key_of(1000));
  std::filesystem::last_write_time(host(oldest), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_TRUE(publish_thumbnail_record(fs(), clock, kRoot, key_of(5), record, kThumbnailQuotaBytes, 1024));
  EXPECT_FALSE(exists(oldest));
  EXPECT_EQ(names_in(kFolder).size(), 1024u);
}

TEST_F(ThumbnailCacheTest, TooManyFolderEntriesIsCapacity) {
  make_folder(kFolder);
  for (int i = 0; i < 8193; ++i) write(kFolder + "\\n" + std::to_string(i), "");
  auto record = *encode_thumbnail_record(png_value(2, 2), key_of(0));
  EXPECT_EQ(publish_thumbnail_record(fs(), clock, kRoot, key_of(6), record, kThumbnailQuotaBytes, 1024).error(),
            "THUMB_CACHE_CAPACITY");
}

TEST(ThumbnailWorkSlots, SameKeyWhileHeldNewAfterRelease) {
  auto a = work_slot("C:\\Data", "abc");
  auto b = work_slot("c:\\DATA\\", "ABC");
  EXPECT_EQ(a, b);
  a->state = std::string("THUMB_CACHE_IO");
  a.reset();
  b.reset();
  auto c = work_slot("C:\\Data", "abc");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(c->state));
}

TEST(ThumbnailPng, Checks) {
  auto good = image::encode_png(pattern_image(3, 2)).value();
  EXPECT_EQ(check_thumbnail_png(good).value(), (PixelSize{3, 2}));
  EXPECT_EQ(check_thumbnail_png(std::vector<std::uint8_t>(7, 0)).error(), "THUMB_CACHE_PNG");
  auto tall = image::encode_png(pattern_image(2, 641)).value();
  EXPECT_EQ(check_thumbnail_png(tall).error(), "THUMB_CACHE_PNG");
}

}  // namespace
}  // namespace vantrell::ui
