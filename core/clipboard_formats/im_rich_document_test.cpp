#include "core/clipboard_formats/im_rich_document.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

constexpr std::string_view kQqDoc =
    R"(<QQRichEditFormat><Info version="1001"></Info><EditElement type="0"><![CDATA[hi]]></EditElement>)"
    R"(<EditElement type="3" filepath="C:\a &amp; b.png"></EditElement><EditElement type="4" filepath="C:\f.zip"/>)"
    R"(<EditElement type="2"></EditElement></QQRichEditFormat>)";

TEST(RichEditDocument, WritesEveryAcceptedTextBackByteForByte) {
  const std::string_view texts[] = {
      kQqDoc,
      "<?xml version=\"1.0\"?><!-- c --><QQRichEditFormat a='1'>\n <EditElement type=\"0\">x</EditElement>\n"
      "</QQRichEditFormat>tail",
      "<outer><WeChatRichEditFormat><EditElement type=\"1\" filepath=\"p\"/></WeChatRichEditFormat></outer>",
      "<QQRichEditFormat/>",
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(text);
    const auto doc = parse_rich_edit_document(text, ImRichOrigin::Unknown);
    ASSERT_TRUE(doc.has_value()) << doc.error().text();
    EXPECT_EQ(serialize_rich_edit_document(*doc), text);
  }
}

TEST(RichEditDocument, ReadsNodesByTheFlavoursTypeTable) {
  const auto doc = parse_rich_edit_document(kQqDoc, ImRichOrigin::Unknown);
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->flavor, ImRichOrigin::Qq);
  ASSERT_EQ(doc->nodes.size(), 5u);
  EXPECT_TRUE(doc->nodes[0].insignificant);  // Info
  EXPECT_EQ(doc->nodes[1].kind, RichEditNodeKind::Text);
  EXPECT_EQ(doc->nodes[1].text, "hi");
  EXPECT_EQ(doc->nodes[2].kind, RichEditNodeKind::Image);
  EXPECT_EQ(doc->nodes[2].path, "C:\\a & b.png");
  EXPECT_EQ(doc->nodes[3].kind, RichEditNodeKind::File);
  EXPECT_EQ(doc->nodes[4].kind, RichEditNodeKind::Placeholder);
  EXPECT_EQ(doc->nodes[4].text, "[emoji]");
  EXPECT_EQ(doc->next_id, 6u);

  // Without Info, a type-1 image with a path makes a QQ envelope read as WeChat.
  const auto wechat = parse_rich_edit_document(
      R"(<QQRichEditFormat><EditElement type="1" filepath="x.png"></EditElement></QQRichEditFormat>)",
      ImRichOrigin::Unknown);
  EXPECT_EQ(wechat->flavor, ImRichOrigin::WeChat);

  // A bare ampersand keeps its raw text and makes the node not plain-editable.
  const auto raw = parse_rich_edit_document(
      "<QQRichEditFormat><EditElement type=\"0\">a & b</EditElement></QQRichEditFormat>", ImRichOrigin::Qq);
  EXPECT_EQ(raw->nodes[0].text, "a & b");
  EXPECT_FALSE(raw->nodes[0].plain_editable);
}

TEST(RichEditDocument, ErrorsNameTheByteAndTheReason) {
  const struct {
    std::string_view text;
    std::string_view message;
  } cases[] = {
      {"plain text", "QQ/WeChat rich-edit envelope was not found"},
      {"a < <QQRichEditFormat/>", "Invalid rich-edit XML at byte 2: invalid opening tag"},
      {"<QQRichEditFormat><EditElement filepath=\"a<b\"/></QQRichEditFormat>",
       "Invalid rich-edit XML at byte 42: unescaped angle in attribute"},
      {"<QQRichEditFormat><a></b></QQRichEditFormat>", "Invalid rich-edit XML at byte 21: mismatched closing tag"},
      {"<QQRichEditFormat><a>", "Invalid rich-edit XML at byte 21: unclosed element"},
      {"<QQRichEditFormat x=\"1\" x=\"2\">", "Invalid rich-edit XML at byte 25: duplicate attribute"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto doc = parse_rich_edit_document(c.text, ImRichOrigin::Unknown);
    ASSERT_FALSE(doc.has_value());
    EXPECT_EQ(doc.error().text(), c.message);
  }
  // ">" and the other quote inside a value are fine.
  EXPECT_TRUE(parse_rich_edit_document("<QQRichEditFormat a=\"x>'y\"/>", ImRichOrigin::Unknown).has_value());
}

TEST(RichEditDocument, ConvertsBetweenFamiliesAndBack) {
  auto doc = parse_rich_edit_document(kQqDoc, ImRichOrigin::Unknown).value();
  const auto to_wechat = convert_rich_edit_family(doc, ImRichOrigin::WeChat);
  ASSERT_TRUE(to_wechat.has_value());
  EXPECT_EQ(to_wechat->rewritten, 2u);  // image 3 -> 1, file 4 -> 3
  EXPECT_EQ(to_wechat->unmapped, 1u);   // the placeholder
  EXPECT_EQ(
      serialize_rich_edit_document(doc),
      R"(<WeChatRichEditFormat><Info version="1001"></Info><EditElement type="0"><![CDATA[hi]]></EditElement>)"
      R"(<EditElement type="1" filepath="C:\a &amp; b.png"></EditElement><EditElement type="3" filepath="C:\f.zip"/>)"
      R"(<EditElement type="2"></EditElement></WeChatRichEditFormat>)");
  EXPECT_EQ(doc.nodes[2].kind, RichEditNodeKind::Image);
  EXPECT_EQ(doc.nodes[3].kind, RichEditNodeKind::File);

  ASSERT_TRUE(convert_rich_edit_family(doc, ImRichOrigin::Qq).has_value());
  EXPECT_EQ(serialize_rich_edit_document(doc), kQqDoc);

  // Within a family only the flavour moves.
  EXPECT_EQ(convert_rich_edit_family(doc, ImRichOrigin::Unknown).value(), FamilyConversion{});
  EXPECT_EQ(serialize_rich_edit_document(doc), kQqDoc);

  auto empty = parse_rich_edit_document("<QQRichEditFormat />", ImRichOrigin::Qq).value();
  ASSERT_TRUE(convert_rich_edit_family(empty, ImRichOrigin::WeWork).has_value());
  EXPECT_EQ(serialize_rich_edit_document(empty), "<WeChatRichEditFormat />");
  EXPECT_EQ(empty.open_tag[empty.slash_offset], '/');
}

TEST(RichEditDocument, FindsTheEnvelopeInsideOtherText) {
  EXPECT_EQ(find_rich_edit_envelope("<x><QQRichEditFormat></QQRichEditFormat></x>"),
            "<QQRichEditFormat></QQRichEditFormat>");
  EXPECT_EQ(find_rich_edit_envelope("no envelope"), std::nullopt);
}

TEST(RichEditDocument, ParsesOnlyTheThreeStoredFamilyNames) {
  EXPECT_EQ(parse_im_rich_origin("QQ"), ImRichOrigin::Qq);
  EXPECT_EQ(parse_im_rich_origin("  WeChat\t"), ImRichOrigin::WeChat);
  EXPECT_EQ(parse_im_rich_origin("WeWork"), ImRichOrigin::WeWork);
  for (const char* other : {"wxwork", "weixin", "tim", "wechat2", "unknown", ""})
    EXPECT_EQ(parse_im_rich_origin(other), ImRichOrigin::Unknown) << other;
}

}  // namespace
}  // namespace vantrell
