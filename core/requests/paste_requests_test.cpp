#include "core/requests/paste_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_writer.h"
#include "core/paste/host/paste_host_fixture.h"
#include "core/requests/dispatch_host_request.h"
#include "core/store/history_records.h"
#include "core/store/usage_store.h"
#include "platform/clipboard.h"

namespace vantrell {
namespace {

using platform::sim::ReceivedInput;
using testing::PasteHost;

const std::vector<std::string> kCtrlV = {"+17", "+86", "-86", "-17"};

std::vector<std::string> keys_of(platform::sim::SimSession& session, platform::Hwnd window) {
  std::vector<std::string> out;
  for (const ReceivedInput& in : session.received_input(window)) {
    if (in.kind != ReceivedInput::Kind::Key) continue;
    out.push_back(std::string(in.down ? "+" : "-").append(std::to_string(in.vk)));
  }
  return out;
}

ClipRecord record_of(std::string id, ClipKind kind, std::string text, std::int32_t sub_index = 0) {
  ClipRecord record;
  record.id = std::move(id);
  record.kind = kind;
  record.body_text = std::move(text);
  record.sub_index = sub_index;
  return record;
}

class PasteRequests : public ::testing::Test {
 protected:
  PasteRequests() {
    HostRegistrations registrations;
    register_paste_requests(registrations);
    handlers_ = registrations.services.request_handlers;
  }

  void store(const ClipRecord& record) {
    const SharedHistoryStore handle = store_handle(*p_.host().shared);
    auto locked = handle.lock();
    ASSERT_TRUE(insert_clip_record(*locked, record).has_value());
  }

  std::int64_t uses(std::string_view id) {
    const SharedHistoryStore handle = store_handle(*p_.host().shared);
    auto locked = handle.lock();
    return read_usage(*locked, "clip_item_" + std::string(id))->count;
  }

  HostReply call(const std::string& method, const std::string& params) {
    const std::string body = R"({"id":"1","method":")" + method + R"(","params":)" + params + "}";
    return p_.drive([&] { return dispatch_host_request(p_.host(), handlers_, body); }).first;
  }

  std::vector<std::byte> clipboard_text() {
    for (const auto& item : p_.session().clipboard_contents()) {
      if (item.format == platform::kCfUnicodeText) return item.bytes;
    }
    return {};
  }

  std::vector<std::uint32_t> clipboard_formats() {
    std::vector<std::uint32_t> formats;
    for (const auto& item : p_.session().clipboard_contents()) formats.push_back(item.format);
    return formats;
  }

  PasteHost p_;
  HostRequestHandlers handlers_;
};

TEST_F(PasteRequests, APasteByIdPutsTheItemOnTheClipboardAndSendsTheKeys) {
  const auto editor = p_.desktop().open_program("C:\\apps\\editor.exe");
  store(record_of("a", ClipKind::TextClipItem, "hello"));

  const HostReply reply = call("clip.items.paste", R"({"id":"a"})");
  ASSERT_TRUE(reply.ok) << reply.error->message;
  EXPECT_EQ(json::json_to_vec(*reply.result), R"({"ok":true})");
  EXPECT_EQ(p_.session().clipboard_contents()[0].bytes, platform::sim::SimSession::unicode_text_bytes("hello"));
  EXPECT_EQ(keys_of(p_.session(), editor.window), kCtrlV);
  EXPECT_EQ(uses("a"), 1);
}

TEST_F(PasteRequests, BadParametersAndUnknownIdsAnswerTheirTexts) {
  const auto editor = p_.desktop().open_program("C:\\apps\\editor.exe");
  struct Case {
    std::string method, params, code, message;
  };
  const std::vector<Case> cases = {
      {"clip.items.paste", R"({"id":"missing"})", "NOT_FOUND", "Item not found."},
      {"clip.items.paste", R"({"id":42})", "INTERNAL_ERROR", "id is required."},
      {"clip.items.paste", R"({})", "INTERNAL_ERROR", "id is required."},
      {"clip.items.paste.batch", "null", "INTERNAL_ERROR", "Request body is required."},
      {"clip.items.paste.batch", R"({"ids":[]})", "INTERNAL_ERROR", "ids is empty."},
      {"clip.items.paste.batch", R"({"ids":["x"]})", "INTERNAL_ERROR", "Operation failed."},
      {"clip.items.paste.plainText", R"({"ids":["x"]})", "INTERNAL_ERROR", "Operation failed."},
      {"clip.items.copy", R"({"ids":["x","y"]})", "INTERNAL_ERROR", "Operation failed."},
  };
  for (const Case& c : cases) {
    const HostReply reply = call(c.method, c.params);
    ASSERT_FALSE(reply.ok) << c.method << " " << c.params;
    EXPECT_EQ(reply.error->message, c.message) << c.method << " " << c.params;
    EXPECT_EQ(reply.error->code, c.code) << c.method << " " << c.params;
  }
  EXPECT_TRUE(p_.session().clipboard_contents().empty());
  EXPECT_TRUE(keys_of(p_.session(), editor.window).empty());
}

TEST_F(PasteRequests, ABatchJoinsTheItemsInModeOrderAndSkipsUnknownIds) {
  const auto editor = p_.desktop().open_program("C:\\apps\\editor.exe");
  store(record_of("a", ClipKind::TextClipItem, "first", 0));
  store(record_of("b", ClipKind::TextClipItem, "second", 1));

  ASSERT_TRUE(call("clip.items.paste.batch", R"({"ids":["b","a","x"]})").ok);
  EXPECT_EQ(clipboard_text(), platform::sim::SimSession::unicode_text_bytes("second\r\nfirst"));
  ASSERT_TRUE(call("clip.items.paste.batch", R"({"ids":["b","a"],"mode":"ASCENDING"})").ok);
  EXPECT_EQ(clipboard_text(), platform::sim::SimSession::unicode_text_bytes("first\r\nsecond"));
  ASSERT_TRUE(call("clip.items.paste.batch", R"({"ids":["a","b"],"mode":"descending"})").ok);
  EXPECT_EQ(clipboard_text(), platform::sim::SimSession::unicode_text_bytes("second\r\nfirst"));
  EXPECT_EQ(keys_of(p_.session(), editor.window).size(), 3 * kCtrlV.size());
  EXPECT_EQ(uses("a"), 3);
  EXPECT_EQ(uses("b"), 3);
}

TEST_F(PasteRequests, PlainAndStandardTextPasteTheJoinedTextAndRefuseAnImageAlone) {
  const auto editor = p_.desktop().open_program("C:\\apps\\editor.exe");
  store(record_of("h", ClipKind::HtmlClipItem, "bold"));
  store(record_of("t", ClipKind::TextClipItem, "plain"));
  ClipRecord image = record_of("i", ClipKind::ImageClipItem, "");
  image.image_path = "C:\\data\\image.png";
  store(image);

  for (const std::string method : {"clip.items.paste.plainText", "clip.items.paste.standardText"}) {
    ASSERT_TRUE(call(method, R"({"ids":["h","t","i"]})").ok) << method;
    EXPECT_EQ(clipboard_formats(), (std::vector<std::uint32_t>{platform::kCfUnicodeText}));
    EXPECT_EQ(clipboard_text(), platform::sim::SimSession::unicode_text_bytes("bold\r\nplain"));
  }
  EXPECT_EQ(uses("i"), 2);
  const auto before = p_.session().clipboard_contents();
  EXPECT_EQ(call("clip.items.paste.plainText", R"({"ids":["i"]})").error->message, "Operation failed.");
  EXPECT_EQ(p_.session().clipboard_contents().size(), before.size());
  EXPECT_EQ(keys_of(p_.session(), editor.window).size(), 2 * kCtrlV.size());
}

TEST_F(PasteRequests, CopyPlacesTheItemsWithoutKeysOrUses) {
  const auto editor = p_.desktop().open_program("C:\\apps\\editor.exe");
  store(record_of("a", ClipKind::TextClipItem, "one"));
  store(record_of("b", ClipKind::TextClipItem, "two"));
  ClipRecord image = record_of("i", ClipKind::ImageClipItem, "");
  image.image_path = "C:\\data\\image.png";
  store(image);
  ClipRecord files = record_of("f", ClipKind::FileClipItem, "");
  files.file_paths = {"C:\\data\\image.png", "C:\\docs\\a.txt"};
  store(files);

  ASSERT_TRUE(call("clip.items.copy", R"({"ids":["a","b"]})").ok);
  EXPECT_EQ(clipboard_text(), platform::sim::SimSession::unicode_text_bytes("one\r\ntwo"));
  ASSERT_TRUE(call("clip.items.copy", R"({"ids":["i","f"]})").ok);
  EXPECT_EQ(clipboard_formats(), (std::vector<std::uint32_t>{platform::kCfHdrop}));
  EXPECT_EQ(merge_records_for_paste({image, files}).paths,
            (std::vector<std::string>{"C:\\data\\image.png", "C:\\docs\\a.txt"}));
  EXPECT_TRUE(keys_of(p_.session(), editor.window).empty());
  EXPECT_EQ(uses("a"), 0);
}

TEST_F(PasteRequests, TheDelayIsAtLeastFiftyMilliseconds) {
  for (const auto& [configured, expected] : std::vector<std::pair<int, int>>{{0, 50}, {30, 50}, {-5, 50}, {51, 51}}) {
    lock_host_state(*p_.host().shared)->config.clip.default_paste_delay = configured;
    EXPECT_EQ(clip_paste_request(p_.host()).paste_delay_ms, expected) << configured;
  }
  EXPECT_EQ(clip_paste_request_without_delay(p_.host()).paste_delay_ms, 0);
}

}  // namespace
}  // namespace vantrell
