#include "ui/content/native_icon_raster.h"

#include <gtest/gtest.h>

#include "core/image/testing/image_fixtures.h"
#include "core/json/json_reader.h"
#include "ui/content/display_raster.h"
#include "ui/content/image_byte_measure.h"

namespace vantrell::ui {
namespace {

json::Value entry(std::string_view text) { return *json::json_from_slice(text); }

std::string text_of(const SharedEncodedImage& image) { return {image->bytes.begin(), image->bytes.end()}; }

TEST(VectorIcons, DocumentsInTheTint) {
  auto list = entry(R"({"width":448,"height":512,"path":"M0 0h1"})");
  EXPECT_EQ(vector_icon_document(list, "#AABBCC"),
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="56" viewBox="0 0 448 512"><path fill="#aabbcc" fill-opacity="1" d="M0 0h1"/></svg>)");
  EXPECT_NE(vector_icon_document(list, "not a colour")->find(R"(fill="#000000" fill-opacity="1")"), std::string::npos);
  EXPECT_FALSE(vector_icon_document(entry(R"({"width":24.5,"height":5,"path":"M"})"), "#fff"));
  EXPECT_FALSE(vector_icon_document(entry(R"({"width":"+","height":5,"path":"M"})"), "#fff"));
  EXPECT_NE(vector_icon_document(entry(R"({"width":"+5","height":5,"path":"a<b&c"})"), "")->find(R"(d="a&lt;b&amp;c")"),
            std::string::npos);

  IconSources sources;
  sources.lookup_vector_icon = [&](std::string_view name) -> std::optional<json::Value> {
    if (name == "fa:Light_ListOl") return list;
    return std::nullopt;
  };
  auto icon = resolve_icon_image(sources, "fa:Light_ListOl", "#FF0000");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->format, EncodedFormat::Svg);
  EXPECT_NE(text_of(icon).find("#ff0000"), std::string::npos);
  EXPECT_FALSE(resolve_icon_image(sources, "fa:Unknown", "#FF0000"));
}

TEST(SvgIcons, RenderedAt56Pixels) {
  std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"><rect width="10" height="20" fill="red"/></svg>)";
  auto icon = rasterize_svg_icon({svg.begin(), svg.end()});
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->format, EncodedFormat::Png);
  EXPECT_EQ(decoded_image_bytes(*icon), 56u * 56 * 4);

  std::vector<std::uint8_t> oversized(8'388'609, 'x');
  EXPECT_FALSE(rasterize_svg_icon(std::move(oversized)));
  auto raster = image::testing::encode_bmp(image::testing::pattern_image(112, 28));
  auto decoded = rasterize_svg_icon(raster);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded_image_bytes(*decoded), 112u * 28 * 4);  // fits the 2048 x 56 box as it is
  std::string script = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><script>x</script></svg>)";
  EXPECT_FALSE(rasterize_svg_icon({script.begin(), script.end()}));
}

TEST(DisplayRasters, IdenticalPixelsShareOneRender) {
  auto picture = image::testing::pattern_image(40, 20);
  auto a = make_display_raster(picture, 40, 20, 20);
  auto b = make_display_raster(picture, 80, 40, 20);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->render, b->render);
  EXPECT_EQ(a->key->id, b->key->id);
  EXPECT_EQ(b->width, 80);
  auto flat = make_display_raster(picture, 40, 20, 0);
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->render->height, 1u);
  EXPECT_NE(flat->render, a->render);
  EXPECT_FALSE(make_display_raster(image::RgbaImage{}, 1, 1, 10));
}

}  // namespace
}  // namespace vantrell::ui
