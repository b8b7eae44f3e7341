#include "core/storage_core/resources/resource_locator.h"

#include <gtest/gtest.h>

#include "core/storage_core/resources/resource_url.h"

namespace vantrell {
namespace {

std::string outcome(const Result<std::string>& result) { return result ? *result : result.error().message; }

const ResourceContext kContext{"C:\\Root", {"D:\\Old", "E:\\Older\\Data"}};

struct LocatorCase {
  std::string locator;
  ResourceLocatorBase base;
  std::string expected;  // the path, or the code word
};

TEST(ResourceLocator, ResolvesEveryFormInsideTheSelectedRoot) {
  using enum ResourceLocatorBase;
  const LocatorCase cases[] = {
      // Absolute paths keep the root's spelling and the locator's remainder.
      {"C:\\ROOT\\image\\A.PNG", ImageRoot, "C:\\Root\\image\\A.PNG"},
      {"c:/Root/Image/./a.png", Absolute, "C:\\Root\\Image\\a.png"},
      {"C:\\Root", DataRoot, "C:\\Root"},
      // Aliases map to the same relative place, whether they exist or not.
      {"D:\\Old\\Image\\x.png", ImageRoot, "C:\\Root\\Image\\x.png"},
      {"e:\\older\\data\\f.txt", Absolute, "C:\\Root\\f.txt"},
      {"E:\\Older\\x.png", ImageRoot, "unmapped_external_resource"},
      {"F:\\x.png", ImageRoot, "unmapped_external_resource"},
      // Relative locators follow the base.
      {"2024\\a.png", ImageRoot, "C:\\Root\\Image\\2024\\a.png"},
      {"2024/a.png", DataRoot, "C:\\Root\\2024\\a.png"},
      {"2024\\a.png", Absolute, "absolute_resource_required"},
      {"..\\Other\\a.png", DataRoot, "resource_relative_traversal_refused"},
      {"C:\\Root\\..\\Other\\a.png", DataRoot, "resource_traversal_or_device_refused"},
      {"\\\\server\\share\\a.png", DataRoot, "network_or_device_resource_refused"},
      {"https://example.com/a.png", ImageRoot, "invalid_resource_path_component"},
      {"C:\\Root\\OneDrive\\a.png", DataRoot, "cloud_resource_refused"},
      {"Dropbox\\a.png", DataRoot, "cloud_resource_refused"},
      {"", DataRoot, "invalid_resource_locator"},
      {std::string("a\0b.png", 7), DataRoot, "invalid_resource_locator"},
      // File URLs.
      {"File:///c:/Root/Image/a.png", ImageRoot, "C:\\Root\\Image\\a.png"},
      {"file://localhost/C:/Root/a.png", ImageRoot, "C:\\Root\\a.png"},
      {"file://LOCALHOST/C:/Root/a.png", ImageRoot, "C:\\Root\\a.png"},
      {"file://\uff4c\uff4f\uff43\uff41\uff4c\uff48\uff4f\uff53\uff54/C:/Root/a.png", ImageRoot, "C:\\Root\\a.png"},
      {"file:/C:/Root/a.png", ImageRoot, "C:\\Root\\a.png"},
      {"file:\\\\\\C:\\Root\\a.png", ImageRoot, "C:\\Root\\a.png"},
      {"file:///C|/Root/a.png", ImageRoot, "C:\\Root\\a.png"},
      {"file://C:/Root/a.png", ImageRoot, "C:\\Root\\a.png"},
      {"file:///C:/Root/a%20b.png", ImageRoot, "C:\\Root\\a b.png"},
      {"file:///C:/Root/%E4%B8%AD.png", ImageRoot, "C:\\Root\\\xe4\xb8\xad.png"},
      {"file:///D:/Old/a.png", ImageRoot, "C:\\Root\\a.png"},
      {"file:///C:/Root/a.png?x=1", ImageRoot, "network_resource_refused"},
      {"file:///C:/Root/a.png#top", ImageRoot, "network_resource_refused"},
      {"file://server/share/a.png", ImageRoot, "network_resource_refused"},
      {"file:Image/a.png", ImageRoot, "relative_file_url_refused"},
      {"file:", ImageRoot, "relative_file_url_refused"},
      {"file:///C:/Root/../x", ImageRoot, "resource_relative_traversal_refused"},
      {"file:///C:/Root/%2E%2E/x", ImageRoot, "resource_relative_traversal_refused"},
      {"file:///C:/Root/.%2e/x", ImageRoot, "resource_relative_traversal_refused"},
      {"file://exa mple/a.png", ImageRoot, "invalid_resource_url"},
      {"file://1.2.3.999/a.png", ImageRoot, "invalid_resource_url"},
      {"file://%5B::1%5D/C:/Root/a.png", ImageRoot, "invalid_resource_url"},
      {"file:///", ImageRoot, "invalid_resource_url"},
      {"file:////server/share/a.png", ImageRoot, "invalid_resource_url"},
      {"file:///C:/Root/%FF.png", ImageRoot, "resource_path_encoding"},
      {"file:///C:/Root/%3C.png", ImageRoot, "invalid_resource_path_component"},
      {"file:///C:", ImageRoot, "resource_relative_traversal_refused"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(resolve_resource_locator(kContext, c.locator, c.base)), c.expected)
        << c.locator << " / " << resource_locator_base_name(c.base);
  }
}

TEST(ResourceLocator, DriveRootAsSelectedRoot) {
  const ResourceContext context{"C:\\", {}};
  EXPECT_EQ(outcome(resolve_resource_locator(context, "a.png", ResourceLocatorBase::DataRoot)), "C:\\a.png");
  EXPECT_EQ(outcome(resolve_resource_locator(context, "a.png", ResourceLocatorBase::ImageRoot)),
            "C:\\Image\\a.png");
}

TEST(ResourceLocator, BaseNamesAreExact) {
  EXPECT_EQ(parse_resource_locator_base("image_root"), ResourceLocatorBase::ImageRoot);
  EXPECT_EQ(parse_resource_locator_base("data_root"), ResourceLocatorBase::DataRoot);
  EXPECT_EQ(parse_resource_locator_base("absolute"), ResourceLocatorBase::Absolute);
  for (const char* text : {"Image_Root", "", "absolute "}) {
    auto base = parse_resource_locator_base(text);
    ASSERT_FALSE(base) << text;
    EXPECT_EQ(base.error().message, "unsupported_resource_locator_base");
  }
}

TEST(ResourceUrl, LocatorsThatAreNotFileUrlsAreAnErrorNotAThrow) {
  for (const char* text : {"", "f", "file", "FILE", "http://a/b.png", "fil:///C:/a"}) {
    auto path = file_url_to_local_path(text);
    ASSERT_FALSE(path.has_value()) << text;
    EXPECT_EQ(path.error().message, "invalid_resource_url") << text;
  }
  EXPECT_EQ(file_url_to_local_path("FiLe:///C:/a.png").value(), "C:\\a.png");
}

TEST(ResourceUrl, RemotePagesAreTheFourRemoteSchemes) {
  for (const char* remote : {"HTTPS://Example.com/page", "http://a", "ftp://host/x", "ftps://host", "  http://a.b/ ",
                             "http:example.com", "http://b\u00fccher.de/"}) {
    EXPECT_TRUE(is_remote_page_url(remote)) << remote;
  }
  for (const char* local : {"file:///C:/x.html", "not a url", "", "http://", "mailto:a@b", "https://exa mple/",
                            "http://%5B::1%5D/"}) {
    EXPECT_FALSE(is_remote_page_url(local)) << local;
  }
}

}  // namespace
}  // namespace vantrell
