#include "core/storage_core/items/item_identity.h"

#include <gtest/gtest.h>

#include "core/storage_core/items/item_layout_test_support.h"

namespace vantrell {
namespace {

TEST(IdentityPathKey, FoldsSeparatorsPrefixesAndCase) {
  EXPECT_EQ(identity_path_key("\\\\?\\C:\\Data\\Image\\A.PNG\\"), "c:\\data\\image\\a.png");
  EXPECT_EQ(identity_path_key("//?/unc/Server/Share/x"), "\\\\server\\share\\x");
  EXPECT_EQ(identity_path_key("C:\\Dir\\\\\\"), "c:\\dir");  // every trailing separator
  EXPECT_EQ(identity_path_key("Ä/B"), "Ä\\b");
}

class ImageIdentityTest : public testing::ItemLayoutTest {};

TEST_F(ImageIdentityTest, TheFirstRuleThatAppliesDecides) {
  struct Case {
    std::string_view payload;
    std::string_view key;
  };
  const Case cases[] = {
      {R"({"perceptualHash":" ph ","sourceContentHash":"h"})", "image:phash:ph"},
      {R"({"perceptualHash":"   ","sourceContentHash":" h1 "})", "image:hash:h1"},
      {R"({"perceptualHash":"","sourceContentHash":"   "})", "image:hash:"},
      {R"({"sourceHash":"h2","sourceMd5":"m"})", "image:hash:h2"},
      {R"({"sourceContentHash":null,"sourceMd5":"m"})", "image:hash:m"},
      // The first present hash is empty: on to the locator.
      {R"({"sourceContentHash":"","sourceHash":"abc","sourceLocator":"A.png","locatorBase":"image_root"})",
       "image:path:data_root:image\\a.png"},
      {R"({"sourceLocator":"C:/Data/Sub/X.PNG","locatorBase":"absolute"})", "image:path:data_root:sub\\x.png"},
      {R"({"sourceLocator":"D:\\Elsewhere\\X.png","locatorBase":"absolute"})",
       "image:path:unresolved:absolute:d:\\elsewhere\\x.png"},
      {R"({"sourceLocator":"file:///D:/Pics/Y.png","locatorBase":"absolute"})",
       "image:path:unresolved:absolute:d:\\pics\\y.png"},
      {R"({"sourceLocator":"..\\up.png","locatorBase":"image_root"})", "image:path:unresolved:image_root:..\\up.png"},
  };
  for (const Case& c : cases) {
    auto key = item_image_identity(handle(), c.payload);
    ASSERT_TRUE(key.has_value()) << c.payload << ": " << key.error().message;
    EXPECT_EQ(*key, c.key) << c.payload;
  }
  EXPECT_EQ(item_image_identity(handle(), R"({"locatorBase":"absolute"})").error().message, "Image has no source locator.");
  EXPECT_EQ(item_image_identity(handle(), R"({"sourceLocator":"a.png"})").error().message, "Image locator has no base.");
  EXPECT_EQ(item_image_identity(handle(), R"({"perceptualHash":5})").error().message, "Invalid payload field perceptualHash.");

  handle().selected_root = "C:\\Missing";
  EXPECT_EQ(item_image_identity(handle(), R"({"sourceLocator":"a.png","locatorBase":"image_root"})").error().message,
            "resource_root_missing");
}

}  // namespace
}  // namespace vantrell
