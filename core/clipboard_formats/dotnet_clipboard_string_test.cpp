#include "core/clipboard_formats/dotnet_clipboard_string.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/clipboard_formats/nrbf_reader.h"

namespace vantrell {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kMarker = {0x96, 0xA7, 0x9E, 0xFD, 0x13, 0x3B, 0x70, 0x43, 0xA6, 0x79, 0x56, 0x10, 0x6B, 0xB2, 0x88, 0xFB};
constexpr std::string_view kId = "11111111-2222-3333-4444-555555555555";
constexpr std::int32_t kLib = 2;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Just enough of a binary-formatter writer to build the fixtures.
struct Nrbf {
  Bytes b;

  Nrbf& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Nrbf& i32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Nrbf& str(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
      const auto low = static_cast<std::uint8_t>(n & 0x7F);
      n >>= 7;
      b.push_back(n != 0 ? (low | 0x80) : low);
    } while (n != 0);
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Nrbf& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
  Nrbf& library(std::int32_t id = kLib) { return u8(12).i32(id).str("Tovrask.Common, Version=1.0.0.0"); }
  Nrbf& string_object(std::int32_t id, std::string_view text) { return u8(6).i32(id).str(text); }
  Nrbf& null() { return u8(10); }
  Nrbf& reference(std::int32_t id) { return u8(9).i32(id); }
  Nrbf& end() { return u8(11); }
  // ClassWithMembersAndTypes: one type byte per member (1 = String,
  // 2 = Object) with no additional information.
  Nrbf& class_record(std::int32_t id, std::string_view name, const std::vector<std::string>& members,
                     std::uint8_t type = 1) {
    u8(5).i32(id).str(name).i32(static_cast<std::int32_t>(members.size()));
    for (const auto& m : members) str(m);
    for (std::size_t i = 0; i < members.size(); ++i) u8(type);
    return i32(kLib);
  }
};

std::string field(std::string_view name) { return std::string("<").append(name).append(">k__BackingField"); }

// The drag object wrapping an item with `Id`, `Title` and a null `Icon`.
Nrbf drag_object(std::string_view title = "Copy text") {
  Nrbf w;
  w.header(1).library();
  w.u8(5).i32(1).str("Tovrask.Common.ActionItemDragObject").i32(1).str(field("Action"));
  w.u8(4).str("Tovrask.Common.ActionItem").i32(kLib).i32(kLib);
  w.reference(3);
  w.class_record(3, "Tovrask.Common.ActionItem", {field("Id"), field("Title"), field("Icon")});
  w.string_object(4, kId).string_object(5, title).null();
  return w;
}

std::optional<std::string> read(const Nrbf& w) { return read_action_drag_object(w.b); }

TEST(DotnetClipboardString, ReadsEachTextForm) {
  EXPECT_EQ(decode_dotnet_clipboard_string(bytes_of("\xEF\xBB\xBFplain\0rest")), "plain");
  EXPECT_EQ(decode_dotnet_clipboard_string(Bytes{'h', 0, 'i', 0, 0, 0}), "hi");
  EXPECT_EQ(decode_dotnet_clipboard_string(Bytes{0xFF, 0xFE, 'o', 0, 'k', 0}), "ok");
  EXPECT_EQ(decode_dotnet_clipboard_string(Bytes{'x'}), "x");
  EXPECT_EQ(decode_dotnet_clipboard_string(bytes_of("  ")), "  ");
  Bytes with_marker = kMarker;
  Nrbf s;
  s.header(1).string_object(1, "abc").end().u8(0).u8(0).u8(0);
  with_marker.insert(with_marker.end(), s.b.begin(), s.b.end());
  EXPECT_EQ(decode_dotnet_clipboard_string(with_marker), "abc");
}

TEST(DotnetClipboardString, MalformedGivesNone) {
  const auto marked = [](std::int32_t string_id, std::string_view text, Bytes tail) {
    Nrbf s;
    s.header(1).string_object(string_id, text).end();
    Bytes b = kMarker;
    b.insert(b.end(), s.b.begin(), s.b.end());
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  EXPECT_EQ(decode_dotnet_clipboard_string(marked(1, "abc", {0, 0, 0})), "abc");
  const std::vector<Bytes> cases = {
      {},
      marked(2, "abc", {0, 0, 0}),                  // string id is not the root id
      marked(1, "abc", {0, 1, 0}),                  // non-zero after the end record
      marked(1, "", {0, 0, 0, 0, 0, 0}),            // empty string
      marked(1, "abc\xC3", {0, 0, 0}),              // invalid UTF-8
      Bytes(kMarker.begin(), kMarker.end()),        // marker only
      Bytes{'a', 0, 'b'},                           // odd UTF-16
      Bytes{0xFF, 0xFE, 0x00, 0xD8},                // unpaired surrogate
      bytes_of("\xC3("),                            // invalid UTF-8
      bytes_of(std::string_view("\0abc", 4)),       // empty before the NUL
      Bytes(kMaxClipboardBlockBytes + 1, 'a'),
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(decode_dotnet_clipboard_string(cases[i]), std::nullopt) << "case " << i;
  }
  Bytes truncated = marked(1, "abcdef", {});
  truncated.resize(truncated.size() - 1);  // no end record
  EXPECT_EQ(decode_dotnet_clipboard_string(truncated), std::nullopt);
}

TEST(ActionDragObject, TextFormsDecideAlone) {
  const std::string item = R"({"Id":"11111111-2222-3333-4444-555555555555"})";
  EXPECT_EQ(read_action_drag_object(bytes_of(item)), item);
  EXPECT_EQ(read_action_drag_object(bytes_of(kId)), std::string(kId));
  Bytes utf16 = {0xFF, 0xFE};
  for (char c : item) utf16.insert(utf16.end(), {static_cast<std::uint8_t>(c), 0});
  EXPECT_EQ(read_action_drag_object(utf16), item);
  EXPECT_EQ(read_action_drag_object(bytes_of("{}")), std::nullopt);
}

TEST(ActionDragObject, ReadsSerialisedObjects) {
  const std::string expected = std::string(R"({"Id":")") + std::string(kId) + R"(","Title":"Copy text"})";
  Nrbf drag = drag_object();
  drag.end();
  EXPECT_EQ(read(drag), expected);
  Bytes marked = kMarker;
  marked.insert(marked.end(), drag.b.begin(), drag.b.end());
  EXPECT_EQ(read_action_drag_object(marked), expected);

  Nrbf quoted = drag_object("复制 \"x\"");
  quoted.end();
  EXPECT_EQ(read(quoted), std::string(R"({"Id":")") + std::string(kId) + R"(","Title":"复制 \"x\""})");

  // A bare item with all six keys, written out of order, plain member names,
  // an unknown primitive member and libraries before member values.
  Nrbf bare;
  bare.header(7).library();
  bare.u8(5).i32(7).str("Tovrask.Common.ActionItem").i32(7);
  for (auto name : {"SharedActionId", "TemplateId", "Icon", "Description", "Title", "Id", "Count"}) bare.str(name);
  for (int i = 0; i < 6; ++i) bare.u8(1);
  bare.u8(0).u8(8).i32(kLib);
  bare.string_object(8, "s").string_object(9, "t").string_object(10, "i").u8(12).i32(3).str("other");
  bare.string_object(11, "d").reference(12).string_object(13, kId).i32(42);
  bare.string_object(12, "T").end();
  EXPECT_EQ(read(bare), std::string(R"({"Id":")") + std::string(kId) +
                            R"(","Title":"T","Description":"d","Icon":"i","TemplateId":"t","SharedActionId":"s"})");
}

// The item with `Id` and a third member whose value the caller writes.
Nrbf item_with(std::uint8_t extra_type = 2) {
  Nrbf w;
  w.header(1).library();
  w.u8(5).i32(1).str("Tovrask.Common.ActionItem").i32(2).str("Id").str("Extra").u8(1).u8(extra_type).i32(kLib);
  w.string_object(2, kId);
  return w;
}

TEST(ActionDragObject, RefusesWhatIsNotAnActionItem) {
  std::vector<std::pair<std::string, Nrbf>> cases;
  {
    Nrbf w;  // integer Id
    w.header(1).library().u8(5).i32(1).str("Tovrask.Common.ActionItem").i32(1).str("Id").u8(0).u8(8).i32(kLib).i32(5);
    cases.emplace_back("primitive id", w.end());
  }
  {
    Nrbf w;
    w.header(1).library().class_record(1, "Tovrask.Common.Other", {"Id"}).string_object(2, kId).end();
    cases.emplace_back("other class", w);
  }
  cases.emplace_back("dangling reference", item_with().reference(99).end());
  cases.emplace_back("no end record", item_with().null());
  cases.emplace_back("bytes after end", item_with().null().end().u8(1));
  {
    Nrbf w;
    w.header(1).library().library().class_record(1, "Tovrask.Common.ActionItem", {"Id"}).string_object(2, kId).end();
    cases.emplace_back("library declared twice", w);
  }
  cases.emplace_back("object id reused", item_with().string_object(2, "again").end());
  cases.emplace_back("root is a string", Nrbf{}.header(1).string_object(1, kId).end());
  {
    Nrbf w = drag_object();
    w.b.resize(w.b.size() - 1);  // drop the null Icon so the object never ends
    cases.emplace_back("truncated", w);
  }
  {
    Nrbf w;  // drag object whose Action is a string
    w.header(1).library().class_record(1, "Tovrask.Common.ActionItemDragObject", {"Action"}).string_object(2, kId);
    cases.emplace_back("action is a string", w.end());
  }
  {
    Nrbf w = item_with();
    w.u8(15).i32(3).i32(262'145).u8(2);
    cases.emplace_back("262145 elements", w);
  }
  {
    Nrbf w = item_with();
    w.u8(7).i32(3).u8(0).i32(2).i32(1).i32(1).u8(0).u8(11).i32(0).i32(0).end();
    cases.emplace_back("rank 2 single array", w);
  }
  // Broken length prefixes in the Id string.
  cases.emplace_back("fifth length byte above 7",
                     Nrbf{}.header(1).library().class_record(1, "Tovrask.Common.ActionItem", {"Id"}).u8(6).i32(2).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(8));
  cases.emplace_back("six length bytes", Nrbf{}.header(1).library().class_record(1, "Tovrask.Common.ActionItem", {"Id"}).u8(6).i32(2).u8(0x81).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0));
  cases.emplace_back("length past the end",
                     Nrbf{}.header(1).library().class_record(1, "Tovrask.Common.ActionItem", {"Id"}).u8(6).i32(2).u8(40).u8('a').end());
  cases.emplace_back("invalid UTF-8",
                     Nrbf{}.header(1).library().class_record(1, "Tovrask.Common.ActionItem", {"Id"}).u8(6).i32(2).u8(2).u8(0xC3).u8('(').end());
  for (const auto& [name, w] : cases) EXPECT_EQ(read(w), std::nullopt) << name;
  EXPECT_EQ(read_action_drag_object(Bytes(kMaxClipboardBlockBytes + 1, 0)), std::nullopt);
}

// The item whose extra member opens a chain of nested objects; the deepest
// record (a null) sits at `depth`.
Nrbf nested(int depth) {
  Nrbf w = item_with();
  for (int d = 1; d < depth; ++d) {
    if (d == 1) {
      w.class_record(100 + d, "Node", {"next"}, 2);
    } else {
      w.u8(1).i32(100 + d).i32(101);
    }
  }
  return w.null().end();
}

TEST(ActionDragObject, HoldsTheLimits) {
  const std::string only_id = std::string(R"({"Id":")") + std::string(kId) + R"("})";
  EXPECT_EQ(read(nested(64)), only_id);
  const auto members = [](int n) {
    Nrbf w;
    w.header(1).library().u8(5).i32(1).str("Tovrask.Common.ActionItem").i32(n).str("Id");
    for (int i = 1; i < n; ++i) w.str(std::string("m").append(std::to_string(i)));
    for (int i = 0; i < n; ++i) w.u8(1);
    w.i32(kLib).string_object(2, kId);
    for (int i = 1; i < n; ++i) w.null();
    return w.end();
  };
  EXPECT_EQ(read(members(4096)), only_id);
  EXPECT_EQ(read(members(4097)), std::nullopt);
  EXPECT_EQ(read(nested(65)), std::nullopt);

  // Budget: a byte array costs twice its length.
  const auto byte_array = [](std::int32_t n) {
    Nrbf w = item_with();
    w.u8(15).i32(3).i32(n).u8(2);
    w.b.insert(w.b.end(), static_cast<std::size_t>(n), 0);
    return w.end();
  };
  EXPECT_EQ(read(byte_array(131'000)), only_id);
  EXPECT_EQ(read(byte_array(131'072)), std::nullopt);
  const auto spent = nrbf::read_action_item(byte_array(131'000).b).units_spent;
  EXPECT_GT(spent, 262'000u);
  EXPECT_LE(spent, nrbf::kWorkBudget);

  // Objects: the item, its Id, the array and the strings in it.
  const auto string_array = [](std::int32_t n) {
    Nrbf w = item_with();
    w.u8(17).i32(3).i32(n);
    for (std::int32_t i = 0; i < n; ++i) w.string_object(10 + i, "");
    return w.end();
  };
  EXPECT_EQ(read(string_array(32'768 - 3)), only_id);
  EXPECT_EQ(read(string_array(32'768 - 2)), std::nullopt);

  // Null runs fill arrays but never overfill them.
  Nrbf nulls = item_with();
  nulls.u8(16).i32(3).i32(300).u8(13).u8(44).u8(14).i32(256).end();
  EXPECT_EQ(read(nulls), only_id);
  Nrbf overfull = item_with();
  overfull.u8(16).i32(3).i32(300).u8(13).u8(45).u8(14).i32(256).end();
  EXPECT_EQ(read(overfull), std::nullopt);
}

TEST(ActionDragObject, RandomAndMutatedInputsStayBounded) {
  std::mt19937 random(20261217);
  const auto spend_ok = [](const Bytes& b) {
    (void)read_action_drag_object(b);
    (void)decode_dotnet_clipboard_string(b);
    EXPECT_LE(nrbf::read_action_item(b).units_spent, nrbf::kWorkBudget);
  };
  std::vector<Bytes> seeds;
  seeds.push_back(drag_object().end().b);
  seeds.push_back(nested(10).b);
  {
    Nrbf nulls = item_with();
    seeds.push_back(nulls.u8(16).i32(3).i32(300).u8(13).u8(44).u8(14).i32(256).end().b);
  }
  for (int round = 0; round < 4000; ++round) {
    Bytes b = seeds[random() % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !b.empty(); ++e) {
      const std::size_t at = random() % b.size();
      switch (random() % 4) {
        case 0: b[at] = static_cast<std::uint8_t>(random()); break;
        case 1: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 2: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random())); break;
        default: b.resize(at); break;
      }
    }
    spend_ok(b);
    Bytes noise(random() % 256);
    for (auto& x : noise) x = static_cast<std::uint8_t>(random());
    if (random() % 2 == 0) noise.insert(noise.begin(), {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0});
    spend_ok(noise);
  }
}

}  // namespace
}  // namespace vantrell
