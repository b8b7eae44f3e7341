#include "core/clipboard_formats/clip_filter.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/clip_filter_match.h"
#include "core/json/json_reader.h"

namespace vantrell {
namespace {

ClipFilterItemDto item(std::string id, std::string name, std::string type, std::int32_t bits, std::int32_t star = 0) {
  return ClipFilterItemDto{std::move(id), std::move(name), std::move(type), bits, star, ""};
}

bool is_fresh_id(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

void expect_defaults(const std::vector<ClipFilterItemDto>& items) {
  ASSERT_EQ(items.size(), 6u);
  const char* types[] = {"all", "text", "richtext", "image", "file", "url"};
  const std::int32_t bits[] = {1, 2, 64, 4, 8, 128};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(items[i].type, types[i]);
    EXPECT_EQ(items[i].item_type, bits[i]);
    EXPECT_TRUE(is_fresh_id(items[i].id));
    EXPECT_EQ(items[i].display_name, "");
  }
}

TEST(ClipFilter, TypeWordsAndBits) {
  EXPECT_EQ(filter_bits_from_type(" Rich "), 64);
  EXPECT_EQ(filter_bits_from_type(""), 1);
  EXPECT_EQ(filter_bits_from_type("star"), 1);
  EXPECT_EQ(filter_bits_from_type("mask:0"), 0);
  EXPECT_EQ(filter_bits_from_type("mask:-3"), -3);
  EXPECT_EQ(filter_bits_from_type("MASK:+6"), 6);
  EXPECT_EQ(filter_bits_from_type("mask:-"), 1);
  EXPECT_EQ(filter_bits_from_type("mask:2147483648"), 1);
  EXPECT_EQ(filter_type_from_bits(0), "all");
  EXPECT_EQ(filter_type_from_bits(6), "mask:6");
  EXPECT_EQ(filter_type_from_bits(-2), "mask:-2");
  EXPECT_TRUE(is_known_filter_type("mask:"));
  EXPECT_TRUE(is_known_filter_type(" DEFAULT"));
  EXPECT_FALSE(is_known_filter_type("mask"));
  EXPECT_FALSE(is_known_filter_type("  "));
  EXPECT_EQ(canonical_filter_type(" Step "), "other");
  EXPECT_EQ(canonical_filter_type("Foo"), "foo");
}

TEST(ClipFilter, NormalisesOneItem) {
  struct Case {
    ClipFilterItemDto in;
    std::string type;
    std::int32_t bits;
  };
  const Case cases[] = {
      {item("a", "", "  Rich ", 0), "richtext", 64},     {item("a", "", "default", 0), "all", 1},
      {item("a", "", "MASK:6", 0), "mask:6", 6},         {item("a", "", "mask:abc", 0), "mask:abc", 1},
      {item("a", "", "", 6), "mask:6", 6},               {item("a", "", "", 1), "all", 1},
      {item("a", "  网址 ", "", 0), "url", 128},          {item("a", "其他", "", 0), "all", 1},
      {item("a", "", "foo", 0), "foo", 1},
  };
  for (const Case& c : cases) {
    const ClipFilterItemDto out = normalize_filter_item(c.in);
    EXPECT_EQ(out.type, c.type) << c.in.type << "/" << c.in.display_name;
    EXPECT_EQ(out.item_type, c.bits) << c.in.type << "/" << c.in.display_name;
    EXPECT_EQ(out.star_type, 0);
  }
}

TEST(ClipFilter, ListDropsStarTabsAndMendsIds) {
  expect_defaults(normalize_filter_items({item("a", "", "all", 0, 1), item("b", "", " Star", 0), item("c", "置顶", "", 0)}));
  const auto list = normalize_filter_items(
      {item("a", "", "text", 0), item("a", "", "image", 0), item("  ", "", "file", 0), item("A", "", "url", 0)});
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].id, "a");
  EXPECT_TRUE(is_fresh_id(list[1].id));
  EXPECT_NE(list[1].id, "a");
  EXPECT_TRUE(is_fresh_id(list[2].id));
  EXPECT_EQ(list[3].id, "A");
}

TEST(ClipFilter, ReadsFormValuesLeniently) {
  expect_defaults(read_filter_items(json::Value("  ")));
  expect_defaults(read_filter_items(json::Value(R"([1, "x"])")));
  expect_defaults(read_filter_items(json::Value("[broken")));
  expect_defaults(read_filter_items(*json::json_from_slice(R"({"type":"text"})")));

  const auto from_text = read_filter_items(json::Value(R"([{"Id":"x","Type":"image","Icon":"i"}])"));
  ASSERT_EQ(from_text.size(), 1u);
  EXPECT_EQ(from_text[0], (ClipFilterItemDto{"x", "", "image", 4, 0, "i"}));
  EXPECT_EQ(read_filter_items(*json::json_from_slice(R"([{"Id":"x","Type":"image","Icon":"i"}])")), from_text);

  // The camelCase key wins even when it holds no text; the bits then decide.
  const auto camel = read_filter_items(*json::json_from_slice(R"([{"type":5,"Type":"image","ItemType":8}])"));
  EXPECT_EQ(camel[0].type, "file");

  const auto bits = [](std::string_view literal) {
    return json_int_field(*json::json_from_slice(std::string("{\"itemType\":") + std::string(literal) + "}")->as_object(),
                          "itemType", "ItemType");
  };
  EXPECT_EQ(bits(R"("64")"), 64);
  EXPECT_EQ(bits(R"(" 64")"), 0);
  EXPECT_EQ(bits("64.5"), 0);
  EXPECT_EQ(bits("4294967298"), 2);
  EXPECT_EQ(bits("true"), 0);
}

TEST(ClipFilter, FormJsonOmitsIcon) {
  auto items = default_clip_filter_items();
  items[0].icon = "star.png";
  const std::string text = filter_items_form_json(items);
  const json::Value parsed = *json::json_from_slice(text);
  ASSERT_EQ(parsed.as_array()->size(), 6u);
  EXPECT_EQ(text.find(' '), std::string::npos);
  EXPECT_EQ(text.find("icon"), std::string::npos);
  EXPECT_EQ(text.substr(0, 8), "[{\"id\":\"");
  EXPECT_NE(text.find(R"(,"displayName":"","type":"all","itemType":1,"starType":0})"), std::string::npos);
}

TEST(ClipFilterMatch, EffectiveType) {
  EXPECT_EQ(effective_filter_type("image", item("i", "", " Rich ", 4)), "richtext");
  EXPECT_EQ(effective_filter_type("image", item("i", "", " ", 6)), "mask:6");
  EXPECT_EQ(effective_filter_type(" image ", item("i", "", "", 0)), " image ");
  EXPECT_EQ(effective_filter_type(std::nullopt, std::nullopt), std::nullopt);
}

TEST(ClipFilterMatch, KindsSelectedByType) {
  // Which of the kinds 0..9 each type selects (unpinned, text with a link).
  const std::pair<const char*, const char*> cases[] = {
      {"mask:0", "1111111111"},   {"mask:1", "1111111111"}, {"mask:-1", "1111111111"}, {"mask:", "1111111111"},
      {"mask:x", "1111111111"},   {"Mask:4", "1111111111"}, {"mask:6", "1110100000"},  {"mask:16", "0000011111"},
      {"MASK:128", "1100110000"}, {" URL ", "1100110000"},  {"text", "1100100000"},    {"html", "0100100000"},
      {"file", "0001000000"},     {"step", "0000011111"},   {"plain", "1000000000"},   {"image", "0010000000"},
      {"star", "0000000000"},     {"default", "1111111111"}, {"foo", "1111111111"},    {"", "1111111111"},
  };
  for (const auto& [type, expected] : cases) {
    std::string got;
    for (int kind = 0; kind < 10; ++kind)
      got += record_matches_filter_type(kind, false, "see example.com", type) ? '1' : '0';
    EXPECT_EQ(got, expected) << type;
  }
  EXPECT_TRUE(record_matches_filter_type(2, true, std::nullopt, "star"));
  EXPECT_FALSE(record_matches_filter_type(0, false, std::nullopt, "url"));
  EXPECT_FALSE(record_matches_filter_type(0, false, "plain words", "url"));
}

TEST(ClipFilterMatch, LinkSelectingTypes) {
  EXPECT_TRUE(filter_type_selects_links(" Url"));
  EXPECT_TRUE(filter_type_selects_links("Mask:128"));
  EXPECT_TRUE(filter_type_selects_links("mask:130"));
  EXPECT_FALSE(filter_type_selects_links("mask:129"));
  EXPECT_FALSE(filter_type_selects_links("mask:-"));
  EXPECT_FALSE(filter_type_selects_links("text"));
}

}  // namespace
}  // namespace vantrell
