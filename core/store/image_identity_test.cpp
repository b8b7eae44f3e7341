#include "core/store/image_identity.h"

#include <gtest/gtest.h>

#include <array>

#include "core/base/sha256.h"
#include "core/image/png_encode.h"
#include "core/image/testing/image_fixtures.h"
#include "core/image/plain_png.h"
#include "core/store/store_kv.h"
#include "core/store/store_test_support.h"
#include "platform/fs.h"

namespace vantrell {
namespace {

namespace fixtures = image::testing;
using Bytes = std::vector<std::uint8_t>;

// ---- PNG chunks, for files no encoder writes -------------------------------

struct Chunk {
  std::string type;
  Bytes data;
};

std::uint32_t crc32_of(std::string_view type, const Bytes& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  auto feed = [&](std::uint8_t byte) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  };
  for (char c : type) feed(static_cast<std::uint8_t>(c));
  for (std::uint8_t b : data) feed(b);
  return ~crc;
}

void put32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::vector<Chunk> chunks_of(const Bytes& png) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length =
        (std::uint32_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                      Bytes(png.begin() + at + 8, png.begin() + at + 8 + length)});
    at += 12 + length;
  }
  return chunks;
}

Bytes png_of(const std::vector<Chunk>& chunks) {
  Bytes out = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  for (const Chunk& chunk : chunks) {
    put32(out, static_cast<std::uint32_t>(chunk.data.size()));
    out.insert(out.end(), chunk.type.begin(), chunk.type.end());
    out.insert(out.end(), chunk.data.begin(), chunk.data.end());
    put32(out, crc32_of(chunk.type, chunk.data));
  }
  return out;
}

// The chunks with `extra` inserted before the chunk of type `before`.
Bytes with_chunk(const Bytes& png, const Chunk& extra, std::string_view before) {
  std::vector<Chunk> chunks = chunks_of(png);
  for (auto it = chunks.begin(); it != chunks.end(); ++it) {
    if (it->type == before) {
      chunks.insert(it, extra);
      break;
    }
  }
  return png_of(chunks);
}

Bytes data32(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  for (std::uint32_t value : values) put32(out, value);
  return out;
}

image::RgbaImage opaque_picture() { return fixtures::pattern_image(7, 5); }

Bytes rgba_png() { return *image::encode_png(opaque_picture()); }

// The same pixels as RGB, interlaced: another encoding altogether.
Bytes rgb_interlaced_png(double gamma = 0) {
  const image::RgbaImage picture = opaque_picture();
  fixtures::PngLayout layout{.width = picture.width, .height = picture.height, .bit_depth = 8, .colour_type = 2};
  layout.interlace = true;
  layout.gamma = gamma;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    std::vector<std::uint8_t> row;
    for (std::uint32_t x = 0; x < picture.width; ++x)
      row.insert(row.end(), picture.pixel(x, y), picture.pixel(x, y) + 3);
    layout.rows.push_back(std::move(row));
  }
  return fixtures::encode_png_layout(layout);
}

TEST(PlainPng, OnlyChunksThatCannotChangeThePixels) {
  const Bytes png = rgba_png();
  ASSERT_TRUE(is_plain_png(png));
  const Chunk text{"tEXt", {'k', 0, 'v'}};
  std::vector<Chunk> split = chunks_of(png);
  ASSERT_EQ(split[1].type, "IDAT");
  Chunk first_half{"IDAT", Bytes(split[1].data.begin(), split[1].data.begin() + 4)};
  Chunk second_half{"IDAT", Bytes(split[1].data.begin() + 4, split[1].data.end())};

  struct Case {
    std::string_view name;
    Bytes bytes;
    bool plain;
  };
  Bytes trailing = png;
  trailing.push_back(0);
  const std::vector<Case> cases = {
      {"text after the pixels", with_chunk(png, text, "IEND"), true},
      {"text between pixel chunks", png_of({split[0], first_half, text, second_half, split.back()}), false},
      {"pixels in two chunks", png_of({split[0], first_half, second_half, split.back()}), true},
      {"a byte after IEND", trailing, false},
      {"no IEND", png_of({split[0], split[1]}), false},
      {"sRGB", with_chunk(png, {"sRGB", {0}}, "IDAT"), true},
      {"sRGB twice", with_chunk(with_chunk(png, {"sRGB", {0}}, "IDAT"), {"sRGB", {0}}, "IDAT"), false},
      {"sRGB after the pixels", with_chunk(png, {"sRGB", {0}}, "IEND"), false},
      {"gAMA of sRGB", with_chunk(png, {"gAMA", data32({45455})}, "IDAT"), true},
      {"another gAMA", with_chunk(png, {"gAMA", data32({100000})}, "IDAT"), false},
      {"cHRM of sRGB",
       with_chunk(png, {"cHRM", data32({31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000})}, "IDAT"), true},
      {"another cHRM",
       with_chunk(png, {"cHRM", data32({31270, 32900, 64000, 33000, 30000, 60000, 15000, 6001})}, "IDAT"), false},
      {"bKGD", with_chunk(png, {"bKGD", {0, 0, 0, 0, 0, 0}}, "IDAT"), false},
      {"iCCP", with_chunk(png, {"iCCP", {'p', 0, 0, 0}}, "IDAT"), false},
      {"tIME", with_chunk(png, {"tIME", {7, 232, 12, 31, 23, 59, 60}}, "IEND"), true},
      {"tIME in month 13", with_chunk(png, {"tIME", {7, 232, 13, 31, 23, 59, 60}}, "IEND"), false},
      {"tRNS on RGBA", with_chunk(png, {"tRNS", {0, 0, 0, 0, 0, 0}}, "IDAT"), false},
      {"too short", Bytes(png.begin(), png.begin() + 15), false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_plain_png(c.bytes), c.plain) << c.name;

  fixtures::PngLayout deep{.width = 1, .height = 1, .bit_depth = 16, .colour_type = 0, .rows = {{0x12, 0x34}}};
  EXPECT_FALSE(is_plain_png(fixtures::encode_png_layout(deep)));
  fixtures::PngLayout palette{.width = 2, .height = 1, .bit_depth = 8, .colour_type = 3, .rows = {{0, 1}}};
  palette.palette = {{255, 0, 0}, {0, 0, 255}};
  palette.transparency = {128};
  EXPECT_TRUE(is_plain_png(fixtures::encode_png_layout(palette)));
}

TEST(ImageIdentity, EqualPixelsShareTheIdentityWhateverTheEncoding) {
  const Bytes rgba = rgba_png();
  const Bytes rgb = rgb_interlaced_png();
  ASSERT_NE(rgba, rgb);
  auto first = image_identity_key(rgba);
  auto second = image_identity_key(rgb);
  ASSERT_TRUE(first.has_value()) << first.error().message;
  ASSERT_TRUE(second.has_value()) << second.error().message;
  EXPECT_TRUE(first->starts_with("image-pixels-v1:"));
  EXPECT_EQ(first->size(), 80u);
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(*image_identity_key(with_chunk(rgba, {"tEXt", {'k', 0, 'v'}}, "IEND")), *first);

  // The digest covers width, height (32-bit little endian) and RGBA rows.
  const image::RgbaImage picture = opaque_picture();
  Bytes hashed = {7, 0, 0, 0, 5, 0, 0, 0};
  hashed.insert(hashed.end(), picture.pixels.begin(), picture.pixels.end());
  EXPECT_EQ(*first, "image-pixels-v1:" + sha256_hex(hashed));

  // A colour description the pixels do not carry: only the bytes identify it.
  const Bytes gamma = rgb_interlaced_png(1.0);
  EXPECT_EQ(*image_identity_key(gamma), "image-bytes-v1:" + sha256_hex(gamma));
  const Bytes jpeg = fixtures::encode_jpeg(picture);
  EXPECT_EQ(*image_identity_key(jpeg), "image-bytes-v1:" + sha256_hex(jpeg));
}

TEST(ImageIdentity, PicturesASyncPeerMayNotSend) {
  std::vector<fixtures::GifFrame> frames = {{.width = 1, .height = 1, .indices = {0}}};
  EXPECT_EQ(image_identity_key(fixtures::encode_gif(1, 1, {{0, 0, 0}}, frames)).error().message,
            "Only static PNG and JPEG images are supported.");
  EXPECT_EQ(image_identity_key(with_chunk(rgba_png(), {"acTL", data32({1, 0})}, "IDAT")).error().message,
            "Animated images are not supported.");
  std::vector<Chunk> huge = chunks_of(rgba_png());
  huge[0].data = data32({7000, 7000});
  huge[0].data.insert(huge[0].data.end(), {8, 6, 0, 0, 0});
  EXPECT_EQ(image_identity_key(png_of(huge)).error().message, "Image exceeds sync pixel limit.");
  EXPECT_EQ(image_identity_key({}).error().message, "Image exceeds sync size limit.");
  Bytes truncated = rgba_png();
  truncated.resize(truncated.size() - 20);
  EXPECT_EQ(image_identity_key(truncated).error().message, "Truncated PNG payload.");
}

class ImageIdentityStoreTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();

  static ClipRecord image_record(std::string id, std::string hash, std::string path = "C:\\Data\\Image\\x.png") {
    ClipRecord record = testing::text_record(std::move(id), 1'000);
    record.kind = ClipKind::ImageClipItem;
    record.body_text.reset();
    record.content_hash = std::move(hash);
    record.image_path = std::move(path);
    return record;
  }
};

const std::string kHashA(64, 'a');
const std::string kHashB(64, 'b');
const std::string kPixels = "image-pixels-v1:" + std::string(64, 'c');

TEST_F(ImageIdentityStoreTest, IdentitiesAreStoredOncePerContentHash) {
  ASSERT_TRUE(save_image_identity(store, kHashA, kPixels).has_value());
  std::string upper = "image-pixels-v1:" + std::string(64, 'C');
  std::string upper_hash(64, 'A');
  EXPECT_TRUE(save_image_identity(store, upper_hash, upper).has_value());
  EXPECT_EQ(*kv_get(store, "image-identity:v2:sha256:" + kHashA), kPixels);
  EXPECT_EQ(*load_image_identity(store, upper_hash), kPixels);

  auto conflict = save_image_identity(store, kHashA, "image-pixels-v1:" + std::string(64, 'd'));
  EXPECT_EQ(conflict.error().to_string(), "core storage: Conflicting exact identities for the same image SHA.");
  EXPECT_EQ(save_image_identity(store, kHashB, "image-bytes-v1:" + std::string(64, 'd')).error().to_string(),
            "core storage: Invalid exact image pixel identity.");
  EXPECT_EQ(save_image_identity(store, std::string(63, 'b'), kPixels).error().to_string(),
            "core storage: Invalid image identity file SHA.");
  EXPECT_EQ(*load_image_identity(store, std::string(63, 'a')), std::nullopt);
  EXPECT_EQ(*load_image_identity(store, std::string(63, 'a') + "g"), std::nullopt);

  // A stored value of another form counts as absent and may be replaced.
  ASSERT_TRUE(kv_set(store, "image-identity:v2:sha256:" + kHashB, "garbage").has_value());
  EXPECT_EQ(*load_image_identity(store, kHashB), std::nullopt);
  EXPECT_TRUE(save_image_identity(store, kHashB, kPixels).has_value());
}

TEST_F(ImageIdentityStoreTest, SameExactImage) {
  std::string upper(64, 'A');
  EXPECT_TRUE(*same_exact_image(store, image_record("x", kHashA), image_record("y", upper)));
  EXPECT_FALSE(*same_exact_image(store, image_record("x", kHashA), image_record("y", kHashB)));
  ASSERT_TRUE(save_image_identity(store, kHashA, kPixels).has_value());
  ASSERT_TRUE(save_image_identity(store, kHashB, kPixels).has_value());
  EXPECT_TRUE(*same_exact_image(store, image_record("x", kHashA), image_record("y", kHashB)));
  ClipRecord text = image_record("t", kHashA);
  text.kind = ClipKind::TextClipItem;
  EXPECT_FALSE(*same_exact_image(store, text, image_record("y", kHashA)));
}

TEST_F(ImageIdentityStoreTest, CandidatesMustBePreparedOrKnown) {
  const ClipRecord received = image_record("new", kHashA);
  std::vector<ClipRecord> newest;
  for (int i = 0; i < 20; ++i) newest.push_back(testing::text_record("t" + std::to_string(i), 1));
  newest.push_back(image_record("old-21st", std::string(64, '1')));
  EXPECT_TRUE(check_image_candidates(store, received, newest, {}).has_value());  // no identity yet: no check

  ASSERT_TRUE(save_image_identity(store, kHashA, kPixels).has_value());
  EXPECT_TRUE(check_image_candidates(store, received, newest, {}).has_value());  // the 21st is out of the window
  newest[3] = image_record("same-hash", std::string(64, 'A'));
  EXPECT_TRUE(check_image_candidates(store, received, newest, {}).has_value());
  newest[4] = image_record("unprepared", kHashB);
  auto changed = check_image_candidates(store, received, newest, {});
  ASSERT_FALSE(changed.has_value());
  EXPECT_TRUE(is_image_candidates_changed(changed.error()));
  EXPECT_EQ(changed.error().to_string(),
            "Image candidates changed; prepare exact identities again outside the store lock.");
  EXPECT_TRUE(check_image_candidates(store, received, newest, {item_version_key(newest[4])}).has_value());
  ClipRecord moved = newest[4];
  moved.update_time = UtcDateTime{9, 0};
  EXPECT_FALSE(item_version_key_known({item_version_key(newest[4])}, moved));
}

TEST_F(ImageIdentityStoreTest, DuplicateImageFiles) {
  auto file = [&](std::string path) {
    EXPECT_TRUE(fs().create_directory_all("C:\\Data\\Image"));
    EXPECT_TRUE(fs().write_file(path, "png"));
    return path;
  };
  const ClipRecord kept = image_record("kept", kHashA, "C:\\Data\\Image\\Kept.png");
  discard_duplicate_image_file(fs(), image_record("new", kHashB, " " + file("C:\\Data\\Image\\kept.PNG") + " "), kept);
  EXPECT_TRUE(fs().exists("C:\\Data\\Image\\kept.PNG"));  // the same file in another letter case
  discard_duplicate_image_file(fs(), image_record("new", kHashB, file("C:\\Data\\Image\\new.png")), kept);
  EXPECT_FALSE(fs().exists("C:\\Data\\Image\\new.png"));
  ClipRecord without_path = kept;
  without_path.image_path.reset();
  discard_duplicate_image_file(fs(), image_record("new", kHashB, file("C:\\Data\\Image\\n2.png")), without_path);
  EXPECT_FALSE(fs().exists("C:\\Data\\Image\\n2.png"));
  ClipRecord text = image_record("new", kHashB, file("C:\\Data\\Image\\n3.png"));
  text.kind = ClipKind::TextClipItem;
  discard_duplicate_image_file(fs(), text, without_path);
  EXPECT_TRUE(fs().exists("C:\\Data\\Image\\n3.png"));
  discard_duplicate_image_file(fs(), image_record("new", kHashB, "  "), without_path);  // nothing to delete
}

}  // namespace
}  // namespace vantrell
