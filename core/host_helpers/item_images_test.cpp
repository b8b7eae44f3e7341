#include "core/host_helpers/item_images.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/host_helpers/host_helpers_fixture.h"

namespace vantrell {
namespace {

class ItemImagesTest : public ::testing::Test {
 protected:
  void write(const std::string& path, const std::string& bytes) { ASSERT_TRUE(host_.fs().write_file(path, bytes)); }

  testing::HelpersHost host_;
};

TEST_F(ItemImagesTest, ReadsOnlyImageItemsInsideTheImageFolders) {
  write("C:\\data\\Image\\a.png", "png-bytes");
  write("C:\\data\\blobs\\b.png", "blob");
  const std::string inside = host_.add_clip(testing::HelpersHost::image_record("  C:\\data\\Image\\a.png "));
  const std::string cased = host_.add_clip(testing::HelpersHost::image_record("c:\\DATA\\image\\A.PNG"));
  const std::string blobs = host_.add_clip(testing::HelpersHost::image_record("C:\\data\\blobs\\b.png"));
  const std::string text = host_.add_clip(testing::HelpersHost::text_record("words"));
  const std::string missing = host_.add_clip(testing::HelpersHost::image_record("C:\\data\\Image\\gone.png"));

  auto read = get_clip_item_image_file(host_.host(), inside);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(std::string(read->bytes.begin(), read->bytes.end()), "png-bytes");
  EXPECT_EQ(read->mime_type, "image/png");
  auto read_cased = get_clip_item_image_file(host_.host(), cased);
  ASSERT_TRUE(read_cased) << read_cased.error();
  EXPECT_EQ(read_cased->bytes.size(), 9u);

  for (const std::string& id : {blobs, text, missing, std::string("no-such-id")}) {
    EXPECT_EQ(get_clip_item_image_file(host_.host(), id).error(), kNotAnImageMessage) << id;
  }
  EXPECT_EQ(*load_item_image_for_display(host_.host(), inside, false), "C:\\data\\Image\\a.png");
  const auto unknown = load_item_image_for_display(host_.host(), "no-such-id", false);
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.error(), kNotAnImageMessage);
}

TEST_F(ItemImagesTest, ALinkInsideTheImageFolderPointingOutsideIsRefused) {
  write("C:\\secret.png", "secret");
  const std::string link = host_.fs().host_path("C:\\data\\Image\\escape.png").value();
  std::filesystem::create_symlink(host_.fs().host_path("C:\\secret.png").value(), link);
  const std::string id = host_.add_clip(testing::HelpersHost::image_record("C:\\data\\Image\\escape.png"));
  EXPECT_EQ(get_clip_item_image_file(host_.host(), id).error(), kNotAnImageMessage);
  EXPECT_EQ(load_item_image_for_display(host_.host(), id, false).error(), kNotAnImageMessage);

  // A linked folder on the way is refused the same way.
  ASSERT_TRUE(host_.fs().create_directory_all("C:\\elsewhere"));
  write("C:\\elsewhere\\x.png", "x");
  std::filesystem::create_symlink(host_.fs().host_path("C:\\elsewhere").value(),
                                  host_.fs().host_path("C:\\data\\Image\\Temp\\dir").value());
  const std::string via_folder = host_.add_clip(testing::HelpersHost::image_record("C:\\data\\Image\\Temp\\dir\\x.png"));
  EXPECT_EQ(get_clip_item_image_file(host_.host(), via_folder).error(), kNotAnImageMessage);
}

TEST_F(ItemImagesTest, FavouriteImagesAndFolders) {
  write("C:\\data\\Image\\Temp\\f.jpg", "jpg");
  FavorRecord image;
  image.id = "fav-image";
  image.name = "pic";
  image.kind = ClipKind::ImageClipItem;
  image.image_path = "C:\\data\\Image\\Temp\\f.jpg";
  host_.add_favorite(image);
  FavorRecord folder;
  folder.id = "fav-folder";
  folder.name = "Folder";
  folder.is_folder = true;
  folder.image_path = "C:\\data\\Image\\Temp\\f.jpg";
  host_.add_favorite(folder);
  auto read = get_favorite_image_file(host_.host(), "fav-image");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->mime_type, "image/jpeg");
  EXPECT_EQ(get_favorite_image_file(host_.host(), "fav-folder").error(), kNotAnImageMessage);
}

TEST_F(ItemImagesTest, ReferencedLocalImages) {
  ASSERT_TRUE(host_.fs().create_directory_all("C:\\pics"));
  write("C:\\pics\\empty.png", "");
  write("C:\\pics\\big.PNG", std::string(1024 * 1024, 'p'));
  write("C:\\pics\\shape.svg", "<svg/>");
  EXPECT_FALSE(resolve_local_image(host_.host(), "file:///C:/pics/empty.png"));
  EXPECT_FALSE(resolve_local_image(host_.host(), "C:\\pics\\shape.svg"));
  const auto big = resolve_local_image(host_.host(), "C:\\pics\\big.PNG");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->bytes.size(), 1024u * 1024u);
  EXPECT_EQ(big->mime_type, "image/png");
}

}  // namespace
}  // namespace vantrell
