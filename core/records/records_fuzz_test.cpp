// Random and truncated documents must give either a whole record or a JSON
// error with a position: never a crash, never a hang.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/records/clip_config.h"
#include "core/records/clip_record.h"
#include "core/records/device_sync_records.h"
#include "core/records/favorite_drag_undo.h"
#include "core/records/lan_peer_records.h"
#include "core/records/reopen_records.h"
#include "core/records/saved_window_state.h"

namespace vantrell {
namespace {

std::vector<std::string> seed_documents() {
  ClipRecord clip;
  clip.id = "1f0c";
  clip.kind = ClipKind::HtmlClipItem;
  clip.title = "t\u00e9\"\n";
  clip.html_data = "<b>\\x</b>";
  clip.file_paths = {"C:\\a", "\xe4\xb8\xad"};
  clip.create_time = {1'714'552'200, 120'000'000};
  clip.update_time = {1'714'552'201, 0};
  clip.last_access = UtcDateTime{1'714'552'202, 1};
  clip.usage_count = -4;

  FavorRecord favorite;
  favorite.id = "f";
  favorite.name = "n";
  favorite.children = {"a", "b"};

  return {
      clip_record_to_json(clip),
      favorite_drag::drag_undo_to_json({"u", "r", {favorite, favorite}, {"c"}, {"r"}, {"s"}}),
      write_reopen_undo_record({"t", {{"p", 1}, {"q", -2}}, ReopenRuleUndo{{"x", true, "r"}, ReopenExclusion{"y", false, "s"}}}),
      R"([{"origin":"o","sequence":7,"id":"i","hash":"h","ack":{"a":[1.50,{"b":null}],"c":"\ud83d\ude00"}},["o",1,"i","h",true]])",
      json::json_to_vec(clip_config_to_value(ClipConfigDto{})),
      lan_discovery_packet_to_json({"vyx-pelmodar", 1, "announce", "d", "A\u00e9", 29766, "ab", true, DeviceKind::Laptop}),
      R"({"Name":"n","Left":1.5,"Top":-2,"Width":3,"Height":4,"LastUpdateTime":"2024-03-02T04:30:00.120+08:00",)"
      R"("Properties":{"IsPinned":"true"},"PhysicalPosition":[-8,0],"NormalSize":[1280.0,720]})",
  };
}

// Feeds one text to every reader; each either reads or fails with a
// positioned JSON error, and what a reader accepts it writes back the same.
void feed(const std::string& text) {
  auto check_error = [&](const Error& e) {
    EXPECT_EQ(e.kind, ErrorKind::Json) << text;
    EXPECT_NE(e.message.find(" at line "), std::string::npos) << text << " -> " << e.message;
  };
  auto value = json::json_from_slice(text);
  if (value) {
    EXPECT_EQ(json::json_from_slice(json::json_to_vec(*value)), value) << text;
    EXPECT_EQ(json::json_from_slice(json::json_to_vec_pretty(*value)), value) << text;
    (void)clip_config_from_value(*value);  // any outcome but a crash
  } else {
    check_error(value.error());
  }

  auto clip = clip_record_from_json(text);
  if (clip) {
    EXPECT_EQ(clip_record_from_json(clip_record_to_json(*clip)).value_or(ClipRecord{}).id, clip->id);
  } else {
    check_error(clip.error());
  }

  json::Reader undo_reader(text);
  if (auto undo = favorite_drag::read_drag_undo(undo_reader); !undo) check_error(undo.error());
  if (auto reopen = read_reopen_undo_record(text); !reopen) check_error(reopen.error());
  json::Reader receipts_reader(text);
  if (auto receipts = read_device_receipts(receipts_reader); !receipts) check_error(receipts.error());
  if (auto packet = lan_discovery_packet_from_json(text); !packet) check_error(packet.error());
  if (auto window = saved_window_state_from_json(text); !window) check_error(window.error());
}

TEST(RecordsFuzz, TruncatedDocuments) {
  for (const std::string& doc : seed_documents()) {
    for (std::size_t n = 0; n <= doc.size(); ++n) feed(doc.substr(0, n));
  }
}

TEST(RecordsFuzz, MutatedDocuments) {
  std::mt19937 rng(20240501);
  const std::string alphabet = "{}[]:,\"\\ntfu0123456789.-+eE \t\r\nab\x01\x7f\xc3\xa9\xff";
  for (const std::string& doc : seed_documents()) {
    for (int round = 0; round < 600; ++round) {
      std::string text = doc;
      const int edits = 1 + static_cast<int>(rng() % 4);
      for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = rng() % text.size();
        const char c = alphabet[rng() % alphabet.size()];
        switch (rng() % 3) {
          case 0: text[at] = c; break;
          case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
          default: text.erase(at, 1 + rng() % 3);
        }
      }
      feed(text);
    }
  }
}

TEST(RecordsFuzz, RandomTexts) {
  std::mt19937 rng(7);
  const std::string alphabet = "{}[]:,\"\\ntrue0-1.5e \x80";
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t length = rng() % 40;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[rng() % alphabet.size()];
    feed(text);
  }
  // Deep nesting of every kind stays within the budget.
  feed(std::string(5000, '['));
  feed(std::string(5000, '{'));
  std::string deep_objects;
  for (int i = 0; i < 3000; ++i) deep_objects += "{\"id\":";
  feed(deep_objects);
}

}  // namespace
}  // namespace vantrell
