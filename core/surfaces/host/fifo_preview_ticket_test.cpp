#include "core/surfaces/host/fifo_preview_ticket.h"

#include <gtest/gtest.h>

#include "core/store/history_records.h"
#include "core/surfaces/host/surfaces_host_fixture.h"

namespace vantrell {
namespace {

using testing::SurfacesHost;

ClipRecord text_record(std::string id, std::string text) {
  ClipRecord record;
  record.id = std::move(id);
  record.kind = ClipKind::TextClipItem;
  record.body_text = std::move(text);
  record.create_time = UtcDateTime::from_unix_ms(1'700'000'000'000);
  return record;
}

json::Value body_of(json::Array ids) {
  json::Object body;
  body.push_back("ids", json::Value(std::move(ids)));
  return json::Value(std::move(body));
}

class FifoPreview : public ::testing::Test {
 protected:
  FifoPreview() {
    window_ = host_.show_clipboard(9);
    const SharedHistoryStore store = store_handle(*host_.host().shared);
    auto locked = store.lock();
    EXPECT_TRUE(insert_clip_record(*locked, text_record("b", "second item")));
  }

  FifoPreviewTicket open() {
    auto ticket = open_fifo_preview_ticket(host_.host(), 9, window_);
    EXPECT_TRUE(ticket) << (ticket ? "" : ticket.error().message);
    return ticket.value_or(FifoPreviewTicket{});
  }

  std::vector<std::string> armed_queue() {
    return host_.with([](HostState& s, WindowRegistry&, NativeSurfaceState&) {
      return sequential_paste_state(s)->fifo_ids.value_or(std::vector<std::string>{});
    });
  }

  SurfacesHost host_;
  platform::Hwnd window_ = 0;
};

TEST_F(FifoPreview, ArmsTheTrimmedDistinctTextIds) {
  const FifoPreviewTicket ticket = open();
  json::Array ids;
  ids.emplace_back("a");
  ids.emplace_back(" a ");
  ids.emplace_back("");
  ids.emplace_back(5);
  ids.emplace_back("b");
  auto reply = arm_fifo_from_preview(host_.host(), ticket, body_of(std::move(ids)));
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(armed_queue(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(*reply->find("totalCount"), json::Value(2));
  EXPECT_EQ(*reply->find("nextId"), json::Value("a"));
  // "a" has no record: the summary is the first stored one's.
  EXPECT_EQ(*reply->find("nextSummary"), json::Value("second item"));
  EXPECT_TRUE(fifo_arm_reply_is_current(host_.host(), ticket, *reply));
  // Arming moved the generation: the ticket itself is stale now.
  EXPECT_FALSE(fifo_preview_ticket_is_live(host_.host(), ticket));
}

TEST_F(FifoPreview, BadBodiesAndStaleTicketsChangeNothing) {
  const FifoPreviewTicket ticket = open();
  struct Case {
    const char* name;
    json::Value body;
    const char* message;
  };
  json::Array blanks;
  blanks.emplace_back(" ");
  blanks.emplace_back(3);
  const Case cases[] = {
      {"null body", json::Value(), "Request body is required."},
      {"not an object", json::Value("ids"), "ids is empty."},
      {"empty ids", body_of({}), "ids is empty."},
      {"nothing usable", body_of(blanks), "Unable to arm FIFO paste."},
  };
  for (const Case& c : cases) {
    auto reply = arm_fifo_from_preview(host_.host(), ticket, c.body);
    ASSERT_FALSE(reply) << c.name;
    EXPECT_EQ(reply.error().message, c.message) << c.name;
  }
  EXPECT_TRUE(armed_queue().empty());
  EXPECT_TRUE(fifo_preview_ticket_is_live(host_.host(), ticket));
}

TEST_F(FifoPreview, ACopyBetweenOpeningAndArmingMakesTheArmStale) {
  const FifoPreviewTicket ticket = open();
  ASSERT_TRUE(ticket.has_clipboard_sequence);
  auto program = host_.desktop().open_program("C:\\apps\\editor.exe");
  host_.desktop().session().program_copy({program.window, {platform::sim::ProgramFormat::text("new")}});
  json::Array ids;
  ids.emplace_back("b");
  auto reply = arm_fifo_from_preview(host_.host(), ticket, body_of(std::move(ids)));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, kFifoPreviewStaleMessage);
  EXPECT_TRUE(armed_queue().empty());
}

TEST_F(FifoPreview, HeadlessReadsNoSequenceNumber) {
  ASSERT_TRUE(host_.desktop().desktop().system->environment().set("VANTRELL_LISKER_HEADLESS", "1"));
  const FifoPreviewTicket ticket = open();
  EXPECT_FALSE(ticket.has_clipboard_sequence);
  EXPECT_TRUE(fifo_preview_ticket_is_live(host_.host(), ticket));
}

TEST_F(FifoPreview, OpeningRefusesALeaseOfZeroOrAnotherOwner) {
  EXPECT_FALSE(open_fifo_preview_ticket(host_.host(), 0, window_));
  host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState&) { r.surfaces.popup.owner = "panel"; });
  auto refused = open_fifo_preview_ticket(host_.host(), 9, window_);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, kFifoPreviewStaleMessage);
}

}  // namespace
}  // namespace vantrell
