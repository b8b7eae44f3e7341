#include "core/clipboard_formats/im_rich_edit.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

RichEditDocument parse(std::string_view text, ImRichOrigin hint = ImRichOrigin::Qq) {
  auto document = parse_rich_edit_document(text, hint);
  EXPECT_TRUE(document.has_value()) << (document ? "" : document.error().text());
  return document ? std::move(*document) : RichEditDocument{};
}

template <class T>
std::optional<RichEditError::Kind> kind_of(const std::expected<T, RichEditError>& status) {
  return status ? std::nullopt : std::optional(status.error().kind);
}

TEST(RichEditEdits, SetTextKeepsEachSpanForm) {
  struct Case {
    const char* element;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {R"(<EditElement type="0">a<![CDATA[b]]>c</EditElement>)", "x<y",
       R"(<EditElement type="0">x&lt;y</EditElement>)"},
      {R"(<EditElement type="0"><![CDATA[old]]></EditElement>)", "a]]>b",
       R"(<EditElement type="0"><![CDATA[a]]]]><![CDATA[>b]]></EditElement>)"},
      {R"(<EditElement type="0"/>)", "new", R"(<EditElement type="0">new</EditElement>)"},
      {R"(<EditElement type="0"></EditElement>)", "&", R"(<EditElement type="0">&amp;</EditElement>)"},
      {R"(<EditElement type="0">same</EditElement>)", "same", R"(<EditElement type="0">same</EditElement>)"},
  };
  for (const Case& c : cases) {
    RichEditDocument document = parse(std::string("<QQRichEditFormat>") + c.element + "</QQRichEditFormat>");
    ASSERT_TRUE(set_rich_edit_text(document, 1, c.text)) << c.element;
    EXPECT_EQ(document.nodes[0].source, c.expected);
    EXPECT_EQ(document.nodes[0].text, c.text) << "reads back unchanged";
  }
}

TEST(RichEditEdits, SetPathUsesTheAttributesQuoteOrAddsOne) {
  RichEditDocument document = parse(
      R"(<QQRichEditFormat><EditElement type="3" filepath='a.png' x="1"/><EditElement type="4"></EditElement>)"
      R"(<EditElement type="0">t</EditElement></QQRichEditFormat>)");
  ASSERT_TRUE(set_rich_edit_node_path(document, 1, "C:\\R&D\\it's.png"));
  EXPECT_EQ(document.nodes[0].source, R"(<EditElement type="3" filepath='C:\R&amp;D\it&apos;s.png' x="1"/>)");
  EXPECT_EQ(document.nodes[0].path, "C:\\R&D\\it's.png");
  ASSERT_TRUE(set_rich_edit_node_path(document, 2, "b\"c.txt"));
  EXPECT_EQ(document.nodes[1].source, R"(<EditElement type="4" filepath="b&quot;c.txt"></EditElement>)");
  EXPECT_EQ(document.nodes[1].kind, RichEditNodeKind::File);
}

TEST(RichEditEdits, ErrorsLeaveTheDocumentUnchanged) {
  const std::string text =
      R"(<QQRichEditFormat><EditElement type="3" filepath="a.png"/><EditElement type="0">a & b</EditElement>)"
      R"(<Info v="1"/><EditElement type="0">ok</EditElement></QQRichEditFormat>)";
  RichEditDocument document = parse(text);
  ASSERT_TRUE(remove_rich_edit_node(document, 4));
  EXPECT_EQ(kind_of(set_rich_edit_text(document, 4, "x")), RichEditError::Kind::NodeMissing);
  EXPECT_EQ(kind_of(move_rich_edit_node(document, 4, std::nullopt)), RichEditError::Kind::NodeMissing);
  EXPECT_EQ(kind_of(set_rich_edit_text(document, 1, "x")), RichEditError::Kind::NodeNotChangeable);
  EXPECT_EQ(kind_of(set_rich_edit_text(document, 2, "x")), RichEditError::Kind::NestedXmlInText);
  EXPECT_EQ(set_rich_edit_text(document, 2, "x").error().text(),
            "Rich-edit text node 2 contains unsupported nested XML; edit its source instead");
  EXPECT_EQ(kind_of(set_rich_edit_text(document, 1, std::string_view("\0", 1))),
            RichEditError::Kind::UnrepresentableCharacter);
  EXPECT_EQ(kind_of(set_rich_edit_node_path(document, 1, "  ")), RichEditError::Kind::EmptyPath);
  EXPECT_EQ(kind_of(set_rich_edit_node_path(document, 2, "x")), RichEditError::Kind::NodeNotChangeable);
  EXPECT_EQ(kind_of(remove_rich_edit_node(document, 3)), RichEditError::Kind::NodeNotChangeable);
  EXPECT_EQ(kind_of(move_rich_edit_node(document, 1, 99)), RichEditError::Kind::NodeMissing);
  EXPECT_EQ(kind_of(insert_rich_edit_object(document, std::nullopt, "", 3)),
            RichEditError::Kind::EmptyPath);
  EXPECT_EQ(kind_of(insert_rich_edit_text(document, 99, "x")),
            RichEditError::Kind::NodeMissing);
  const std::string expected =
      R"(<QQRichEditFormat><EditElement type="3" filepath="a.png"/><EditElement type="0">a & b</EditElement>)"
      R"(<Info v="1"/></QQRichEditFormat>)";
  EXPECT_EQ(serialize_rich_edit_document(document), expected);
  EXPECT_EQ(document.next_id, 5u);
}

TEST(RichEditEdits, InsertsOpenASelfClosingEnvelopeAndMovesKeepIds) {
  RichEditDocument document = parse(R"(<?xml version="1.0"?><QQRichEditFormat a="1"/>tail)");
  ASSERT_TRUE(document.self_closing_envelope);
  const auto text = insert_rich_edit_text(document, std::nullopt, "hi");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, 1u);
  const auto image = insert_rich_edit_object(document, *text, "C:\\p.png", 3);
  ASSERT_TRUE(image);
  EXPECT_EQ(document.nodes[0].kind, RichEditNodeKind::Image);
  EXPECT_EQ(serialize_rich_edit_document(document),
            R"(<?xml version="1.0"?><QQRichEditFormat a="1"><EditElement type="3" filepath="C:\p.png" />)"
            R"(<EditElement type="0"><![CDATA[hi]]></EditElement></QQRichEditFormat>tail)");
  ASSERT_TRUE(move_rich_edit_node(document, *image, std::nullopt));
  EXPECT_EQ(document.nodes[1].id, *image);
  ASSERT_TRUE(move_rich_edit_node(document, *image, *image));
  ASSERT_TRUE(remove_rich_edit_node(document, *text));
  EXPECT_EQ(*insert_rich_edit_text(document, std::nullopt, ""), 3u) << "removed ids are not reused";
}

}  // namespace
}  // namespace vantrell
