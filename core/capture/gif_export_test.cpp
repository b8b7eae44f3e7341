#include "core/capture/gif_export.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/image/image_decode.h"
#include "core/image/png_encode.h"
#include "core/image/testing/image_fixtures.h"

namespace vantrell {
namespace {

TEST(GifExport, SamePictureOneFileAndChangedFilesAreNotOverwritten) {
  testing::PasteDesktop desk;
  image::RgbaImage picture = image::testing::pattern_image(16, 8);
  picture.pixel(0, 0)[3] = 0;  // one transparent pixel
  const auto png = image::encode_png(picture);
  ASSERT_TRUE(png);

  auto first = export_image_as_gif(desk.fs(), *png, "C:\\Data\\Gif");
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_TRUE(first->starts_with("C:\\Data\\Gif\\copy-")) << *first;
  EXPECT_TRUE(first->ends_with(".gif"));
  auto stored = desk.fs().read_file(*first);
  ASSERT_TRUE(stored);
  const std::span<const std::uint8_t> gif(reinterpret_cast<const std::uint8_t*>(stored->data()), stored->size());
  auto decoded = image::decode_image(gif);
  ASSERT_TRUE(decoded) << decoded.error().message;
  EXPECT_EQ(decoded->width, 16u);
  EXPECT_EQ(decoded->pixel(0, 0)[3], 0);
  EXPECT_EQ(decoded->pixel(1, 0)[3], 255);

  EXPECT_EQ(export_image_as_gif(desk.fs(), *png, "C:\\Data\\Gif"), first);
  // A GIF is kept byte for byte: exporting the export gives the same file.
  EXPECT_EQ(export_image_as_gif(desk.fs(), gif, "C:\\Data\\Gif"), first);
  EXPECT_EQ(desk.fs().list_directory("C:\\Data\\Gif")->size(), 1u);

  ASSERT_TRUE(desk.fs().write_file(*first, "tampered").has_value());
  EXPECT_EQ(export_image_as_gif(desk.fs(), *png, "C:\\Data\\Gif").error().message,
            "生成的 GIF 文件已被修改，未覆盖现有文件。");
  EXPECT_EQ(*desk.fs().read_file(*first), "tampered");

  const std::uint8_t junk[] = {1, 2, 3, 4};
  EXPECT_FALSE(export_image_as_gif(desk.fs(), junk, "C:\\Data\\Gif"));
}

}  // namespace
}  // namespace vantrell
