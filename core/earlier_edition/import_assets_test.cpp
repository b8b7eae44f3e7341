#include "core/earlier_edition/import_assets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/file_url_path.h"
#include "core/earlier_edition/rich_image_source.h"
#include "core/storage_core/resources/resource_context.h"
#include "core/storage_core/resources/resource_test_drive.h"

namespace vantrell {
namespace {

constexpr const char* kUnsupportedScheme = "富文本图片使用尚不支持的来源协议，无法安全迁移。";
constexpr const char* kDuplicate = "图片标签含重复或冲突的来源属性，无法安全迁移。";
constexpr const char* kSecondary = "富文本含尚不支持的本地图片来源属性，已停止导入。";
constexpr const char* kSrcset = "本地图片 srcset 尚不支持迁移，请先在 C# 中转换为普通图片条目。";
constexpr const char* kCss = "本地 CSS 图片 url() 尚不支持迁移，请先在 C# 中转换为普通图片条目。";
constexpr const char* kMalformed = "图片来源属性格式无效，无法安全迁移。";
constexpr const char* kUnclosed = "富文本图片标签未闭合，无法安全迁移。";
constexpr const char* kEntity = "图片来源含尚不支持或无效的字符实体，无法安全迁移。";

// Accepts the two spellings of one picture and a file with every character
// that needs escaping; refuses the rest as the resolver would.
Result<std::string> fake_resolve(std::string_view path) {
  if (path == "C:\\pics\\a.png" || path == "a.png") return std::string("C:\\Root\\Image\\a.png");
  if (path == "odd.png") return std::string("C:\\Root\\Image\\q&\"<>' #%.png");
  return fail(Error::core_storage("resource_outside_selected_root"));
}

struct PassCase {
  std::string text;
  bool rich_edit;
  bool remote;
  std::string expected;  // the output, or the message
  bool ok = true;
  const char* program = "";
};

std::string run(const PassCase& c) {
  auto result = rewrite_rich_image_sources(c.text, c.rich_edit, c.remote, c.program, fake_resolve);
  return result ? *result : "error: " + result.error().message;
}

class RichImagePass : public ::testing::TestWithParam<PassCase> {};

TEST_P(RichImagePass, RewritesLocalImagesAndRefusesTheRest) {
  const PassCase& c = GetParam();
  EXPECT_EQ(run(c), c.ok ? c.expected : "error: " + c.expected) << c.text;
}

PassCase html(std::string text, std::string expected, bool remote = false) {
  return {std::move(text), false, remote, std::move(expected)};
}
PassCase html_refused(std::string text, std::string message, bool remote = false) {
  return {std::move(text), false, remote, std::move(message), false};
}

INSTANTIATE_TEST_SUITE_P(
    Html, RichImagePass,
    ::testing::Values(
        html(R"(<p>x</p><img alt="pic" src="C:\pics\a.png">)", R"(<p>x</p><img alt="pic" src="file:///C:/Root/Image/a.png">)"),
        html(R"(<img src='C:\pics\a.png'/>)", R"(<img src="file:///C:/Root/Image/a.png"/>)"),
        html("<IMG\nSRC = C:\\pics\\a.png title=t>", "<IMG\nSRC = \"file:///C:/Root/Image/a.png\" title=t>"),
        html(R"(<input type="IMAGE" src="a.png">)", R"(<input type="IMAGE" src="file:///C:/Root/Image/a.png">)"),
        html(R"(<svg><image xlink:href="file:///C:/pics/a.png"/></svg>)",
             R"(<svg><image xlink:href="file:///C:/Root/Image/a.png"/></svg>)"),
        html(R"(<img src="&#67;:\pics\a.png">)", R"(<img src="file:///C:/Root/Image/a.png">)"),
        html(R"(<img src="https://x.test/a.png"><img src="data:image/png;base64,AA"><img src="cid:1"><img src="#f">)"
             R"(<img src="BLOB:x"><img src="ftp://x/a">)",
             R"(<img src="https://x.test/a.png"><img src="data:image/png;base64,AA"><img src="cid:1"><img src="#f">)"
             R"(<img src="BLOB:x"><img src="ftp://x/a">)"),
        html(R"(<img src="a.png">)", R"(<img src="a.png">)", true),
        html(R"(<img src="a.png">)", R"(<img src="file:///C:/Root/Image/a.png">)", false),
        html(R"(<img src="//cdn.test/a.png">)", R"(<img src="//cdn.test/a.png">)", false),
        html_refused(R"(<img src="\a.png">)", "resource_outside_selected_root", true),
        html_refused(R"~(<img src="javascript:alert(1)">)~", kUnsupportedScheme),
        html_refused(R"(<img src="dir/we:ird.png">)", kUnsupportedScheme),
        html_refused(R"(<img src="file:C:/pics/a.png">)", "图片 file: URL 无效，无法安全迁移。"),
        html_refused(R"(<img src="C:\pics\b.png">)", "resource_outside_selected_root"),
        html_refused(R"(<img src="https://x.test/a.png" src="https://y.test/b.png">)", kDuplicate),
        html_refused(R"(<img src="https://x.test/a.png" href="C:\pics\a.png">)", kDuplicate),
        html_refused(R"(<img data-src="C:\pics\a.png">)", kMalformed),
        html_refused(R"(<img src="">)" "\n" R"(<img src=">)", kUnclosed),
        html_refused(R"(<p>a <img src="a.png")", kUnclosed),
        html_refused(R"(<p>var s = "<img";</p>)", kUnclosed),
        html(R"(<script>var s = "<img";</script><p>x</p>)", R"(<script>var s = "<img";</script><p>x</p>)"),
        html(R"(<!-- <img src="C:\pics\a.png"> --><![CDATA[<img src="C:\x">]]>)",
             R"(<!-- <img src="C:\pics\a.png"> --><![CDATA[<img src="C:\x">]]>)"),
        html_refused(R"~(<div style="background:url('C:\pics\a.png')">)~", kCss),
        html_refused(R"~(<div style="background:url(&quot;C:\pics\a.png&quot;)">)~", kCss),
        html_refused(R"(<style>p { background: URL( C:/pics/a.png ) }</style>)", kCss),
        html(R"~(<style>p{background:url(https://x.test/a.png)}</style><div style="x:url('a.png')">)~",
             R"~(<style>p{background:url(https://x.test/a.png)}</style><div style="x:url('a.png')">)~", true),
        html_refused(R"(<img src="https://x.test/a.png" srcset="https://x.test/b.png 2x, C:\pics\a.png 3x">)",
                     kSrcset),
        html(R"(<picture><source srcset="https://x.test/b.png 2x,https://x.test/c.png"></picture>)",
             R"(<picture><source srcset="https://x.test/b.png 2x,https://x.test/c.png"></picture>)"),
        html_refused(R"(<video poster="C:\pics\a.png"></video>)", kSecondary),
        html_refused(R"(<object type="image/png" data="a.png"></object>)", kSecondary),
        html(R"(<object type="Image/png" data="a.png"></object>)", R"(<object type="Image/png" data="a.png"></object>)"),
        html_refused(R"(<img src="&bogus;C:\x">)", kEntity),
        html_refused(R"(<img src="&#0;">)", kEntity),
        html_refused(R"(<img src="&#x110000;">)", kEntity),
        html_refused(std::string("<img src=\"C:\\pics\\a\0.png\">", 26), "图片路径包含空字符。"),
        html("", ""),
        html("plain text, no tags", "plain text, no tags"),
        html("a < b and c > d", "a < b and c > d")));

PassCase rich(std::string text, std::string expected, const char* program = "QQ.exe") {
  return {std::move(text), true, true, std::move(expected), true, program};
}
PassCase rich_refused(std::string text, std::string message, const char* program = "QQ.exe") {
  return {std::move(text), true, true, std::move(message), false, program};
}

INSTANTIATE_TEST_SUITE_P(
    RichEdit, RichImagePass,
    ::testing::Values(
        rich(R"(<QQRichEditFormat><EditElement type="1" filepath="C:\pics\a.png" shortcut=""/></QQRichEditFormat>)",
             R"(<QQRichEditFormat><EditElement type="1" filepath="C:\Root\Image\a.png" shortcut=""/></QQRichEditFormat>)"),
        // Relative names resolve in rich-edit text, remote or not; type 3 is an image for QQ.
        rich(R"(<QQRichEditFormat><EditElement type="+3" filepath='a.png'/></QQRichEditFormat>)",
             R"(<QQRichEditFormat><EditElement type="+3" filepath="C:\Root\Image\a.png"/></QQRichEditFormat>)"),
        rich(R"(<QQRichEditFormat><EditElement type="1" filepath="odd.png"/></QQRichEditFormat>)",
             R"(<QQRichEditFormat><EditElement type="1" filepath="C:\Root\Image\q&amp;&quot;&lt;&gt;' #%.png"/></QQRichEditFormat>)"),
        // Files (type 4 for QQ) keep their paths.
        rich(R"(<QQRichEditFormat><EditElement type="4" filepath="C:\docs\a.txt"/></QQRichEditFormat>)",
             R"(<QQRichEditFormat><EditElement type="4" filepath="C:\docs\a.txt"/></QQRichEditFormat>)"),
        rich_refused(R"(<QQRichEditFormat><EditElement type="5" filepath="C:\pics\a.png"/></QQRichEditFormat>)",
                     kSecondary),
        rich_refused(R"(<QQRichEditFormat><EditElement type="x" filepath="C:\pics\a.png"/></QQRichEditFormat>)",
                     kSecondary),
        rich_refused(R"(<QQRichEditFormat><EditElement type="1" filePath = C:\pics\b.png/></QQRichEditFormat>)",
                     "resource_outside_selected_root"),
        rich_refused(R"(<QQRichEditFormat><EditElement type="1" filepath="C:\pics\a.png")", kUnclosed),
        // WeChat: type 3 is a file, whichever program the text came from.
        rich(R"(<WeChatRichEditFormat><EditElement type="3" filepath="C:\docs\a.txt"/></WeChatRichEditFormat>)",
             R"(<WeChatRichEditFormat><EditElement type="3" filepath="C:\docs\a.txt"/></WeChatRichEditFormat>)"),
        rich(R"(<QQRichEditFormat><EditElement type="3" filepath="C:\docs\a.txt"/></QQRichEditFormat>)",
             R"(<QQRichEditFormat><EditElement type="3" filepath="C:\docs\a.txt"/></QQRichEditFormat>)",
             "C:\\Program Files\\WeChat\\WeChat.exe"),
        rich_refused(R"(<QQRichEditFormat><EditElement type="3" filepath="C:\docs\a.txt"/></QQRichEditFormat>)",
                     "resource_outside_selected_root", "TIM.exe"),
        // Script is no raw-text element in rich-edit text, and a source in
        // another attribute is refused.
        rich_refused(R"(<script>x</script><QQRichEditFormat><a src="C:\pics\a.png"/></QQRichEditFormat>)",
                     kSecondary)));

TEST(RichImageSource, ClassifiesValues) {
  struct Case {
    std::string value;
    bool remote;
    bool html;
    std::string expected;  // "leave", a path, or an error message
  };
  const Case cases[] = {
      {"  ", false, true, "leave"},
      {" #x ", false, true, "leave"},
      {" C:\\a.png ", false, true, "C:\\a.png"},
      {"z:a.png", false, true, "z:a.png"},
      {"FILE:///C:/a%20b.png", false, true, "C:\\a b.png"},
      {"file://server/share/a.png", false, true, "\\\\server\\share\\a.png"},
      {"HTTPS://x", false, true, "leave"},
      {"mailto:x", false, true, kUnsupportedScheme},
      {"a.png", true, true, "leave"},
      {"a.png", true, false, "a.png"},
      {"//x/a.png", false, false, "//x/a.png"},
      {"\\\\server\\share\\a.png", true, true, "\\\\server\\share\\a.png"},
      {"&colon;x", false, true, kUnsupportedScheme},
      {"a&NewLine;b&Tab;&sol;&bsol;&apos;&nbsp;&lt;&gt;&amp;&#x41;&#X42;&#+67;", false, false,
       "a\nb\t/\\'\u00A0<>&ABC"},
      {"&Amp;", false, true, kEntity},
      {"&#xD800;", false, true, kEntity},
      {"&#4294967296;", false, true, kEntity},
      {"a & b ;", false, false, "a & b ;"},
  };
  for (const Case& c : cases) {
    auto classified = classify_image_source(c.value, c.remote, c.html);
    const std::string outcome = !classified ? classified.error().message : *classified ? **classified : "leave";
    EXPECT_EQ(outcome, c.expected) << c.value;
  }
}

TEST(RichImageSource, SplitsSrcsetCandidates) {
  EXPECT_EQ(split_srcset_urls(" a.png 1x, b.png 2x ,c.png"), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  EXPECT_EQ(split_srcset_urls("a.png,,b.png,"), (std::vector<std::string>{"a.png,,b.png"}));
  EXPECT_EQ(split_srcset_urls("a.png 1x,,b.png,"), (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(split_srcset_urls("data:x,y 1x"), (std::vector<std::string>{"data:x,y"}));
  EXPECT_EQ(split_srcset_urls("a.png 100w (max-width: 3px)"), (std::vector<std::string>{"a.png"}));
  EXPECT_TRUE(split_srcset_urls(" , ").empty());
}

TEST(FileUrls, ToPath) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"file:///C:/Users/x", "C:\\Users\\x"},
      {"file://localhost/C:/x", "C:\\x"},
      {"file://server/share/dir", "\\\\server\\share\\dir"},
      {"file://SERVER/share/a%20b", "\\\\server\\share\\a b"},
      {"file:///C:/", "C:\\"},
      {"file:\\\\\\C:\\a\\..\\b", "C:\\b"},
      {"file:///C|/x?q#f", "C:\\x"},
      {"file:///C:", std::nullopt},
      {"file://server/a%2Fb/c", std::nullopt},
      {"file://server/a%5Cb/c", std::nullopt},
      {"file:///C:/a%2fb", std::nullopt},
      {"file:///C:/a%00b", std::nullopt},
      {"file:C:/x", std::nullopt},
      {"http://x/C:/y", std::nullopt},
      {"file:///x/y", std::nullopt},
      {"file://ser ver/share", std::nullopt},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(file_url_to_path(url), expected) << url;
}

TEST(FileUrls, ForPath) {
  const std::pair<const char*, std::string> cases[] = {
      {"C:\\Root\\Image\\a b#%.png", "file:///C:/Root/Image/a%20b%23%25.png"},
      {"C:\\Root\\\xe4\xb8\xad.png", "file:///C:/Root/%E4%B8%AD.png"},
      {"\\\\?\\C:\\Root\\a.png", "file:///C:/Root/a.png"},
      {"\\\\?\\UNC\\Server\\share\\a.png", "file://server/share/a.png"},
      {"\\\\server\\share\\dir\\", "file://server/share/dir/"},
      {"C:\\", "file:///C:/"},
      {"Image\\a.png", "迁移目标图片路径不是可用的绝对文件路径。"},
      {"C:a.png", "迁移目标图片路径不是可用的绝对文件路径。"},
      {"\\a.png", "迁移目标图片路径不是可用的绝对文件路径。"},
  };
  for (const auto& [path, expected] : cases) {
    auto url = file_url_for_path(path);
    EXPECT_EQ(url ? *url : url.error().message, expected) << path;
  }
  // Every URL made here reads back to its path.
  for (const char* path : {"C:\\Root\\Image\\a b#%.png", "\\\\server\\share\\x\\y.png"}) {
    EXPECT_EQ(file_url_to_path(file_url_for_path(path).value()), path);
  }
}

TEST(RichImagePassScanning, TextsWithManyUnclosedTagsStillFindLaterTags) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "<a \"";
  text += "\"><img src=\"a.png\">";
  // The quotes pair up so that the first "<" opens a tag that ends at the
  // first ">"; the image after it is examined.
  auto result = rewrite_rich_image_sources(text, false, false, "", fake_resolve);
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_TRUE(result->ends_with("<img src=\"file:///C:/Root/Image/a.png\">"));

  std::string unclosed = "<p>";
  for (int i = 0; i < 20000; ++i) unclosed += "<b \"x";
  auto refused = rewrite_rich_image_sources(unclosed + "<img src=a.png", false, false, "", fake_resolve);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, kUnclosed);
}

class RichImageResolvers : public testing::ResourceDriveTest {};

TEST_F(RichImageResolvers, OutputAndStoreForms) {
  write("C:\\Root\\Image\\a.png", "png");
  make_folder("C:\\Root\\Image\\folder.png");
  auto context = build_resource_context(fs(), "C:\\Root", {});
  ASSERT_TRUE(context.has_value()) << context.error().message;
  const std::string html = R"(<img src="a.png">)";

  auto output = rewrite_rich_image_sources(html, false, false, "", output_image_resolver(*context));
  EXPECT_EQ(output.value(), R"(<img src="file:///C:/Root/Image/a.png">)");

  const RichImageResolver store = store_image_resolver(fs(), *context);
  auto relative = rewrite_rich_image_sources(html, false, false, "", store);
  ASSERT_FALSE(relative.has_value());
  EXPECT_EQ(relative.error().message, "absolute_resource_required");
  auto stored = rewrite_rich_image_sources(R"(<img src="C:\Root\Image\a.png">)", false, false, "", store);
  EXPECT_EQ(stored.value(), R"(<img src="file:///C:/Root/Image/a.png">)");
  auto missing = rewrite_rich_image_sources(R"(<img src="C:\Root\Image\b.png">)", false, false, "", store);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message, "resource_missing");
  auto folder = rewrite_rich_image_sources(R"(<img src="C:\Root\Image\folder.png">)", false, false, "", store);
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error().message, "resource_not_regular_file");
}

}  // namespace
}  // namespace vantrell
