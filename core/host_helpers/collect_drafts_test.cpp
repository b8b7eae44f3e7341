#include "core/host_helpers/collect_drafts.h"

#include <gtest/gtest.h>

#include "core/host/host_sessions.h"
#include "core/host_helpers/host_helpers_fixture.h"
#include "core/host_helpers/request_helpers.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

json::Value parse(std::string_view text) { return json::json_from_slice(text).value(); }

class CollectDraftsTest : public ::testing::Test {
 protected:
  CollectDraftsTest() {
    add_folder("f-root-b", "beta", std::nullopt);
    add_folder("f-root-a", "Alpha", std::nullopt);
    add_folder("F-Inner", "inner", "f-root-a");
    FavorRecord note;
    note.id = "fav-note";
    note.name = "note";
    note.kind = ClipKind::TextClipItem;
    note.body_text = "x";
    host_.add_favorite(note);
  }

  void add_folder(std::string id, std::string name, std::optional<std::string> parent) {
    FavorRecord folder;
    folder.id = std::move(id);
    folder.name = std::move(name);
    folder.is_folder = true;
    folder.parent_id = std::move(parent);
    host_.add_favorite(folder);
  }

  std::string new_draft() {
    FavorRecord draft;
    draft.id = "draft-record-" + std::to_string(++drafts_);
    draft.name = "draft";
    draft.kind = ClipKind::TextClipItem;
    draft.body_text = "collected text";
    draft.icon = "icon-1";
    return store_collect_draft(host_.host(), draft);
  }

  std::optional<FavorRecord> saved(std::string_view id) {
    const SharedHistoryStore store = store_handle(*host_.host().shared);
    auto locked = store.lock();
    auto found = get_favor_item(*locked, id);
    return found ? std::optional<FavorRecord>(*found) : std::nullopt;
  }

  const Host& host() { return host_.host(); }
  json::Value params(const std::string& draft, std::string_view rest = "") {
    return parse("{\"draftId\":\"" + draft + "\"" + std::string(rest) + "}");
  }

  testing::HelpersHost host_;
  int drafts_ = 0;
};

TEST_F(CollectDraftsTest, GetListsFoldersDepthFirstAndPushesTheExpiry) {
  const std::string id = new_draft();
  for (int i = 0; i < 3; ++i) {
    host_.clock().advance(std::chrono::seconds(1'500));
    auto reply = collect_draft_get(host(), params(id));
    ASSERT_TRUE(reply) << reply.error().to_string();
    if (i == 0) {
      EXPECT_EQ(json::json_to_vec(*reply->as_object()->find("folderChoices")),
                R"([{"id":"f-root-a","title":"Alpha","depth":0,"pathLabel":null},)"
                R"({"id":"F-Inner","title":"inner","depth":1,"pathLabel":"Alpha / inner"},)"
                R"({"id":"f-root-b","title":"beta","depth":0,"pathLabel":null}])");
    }
  }
  host_.clock().advance(std::chrono::seconds(1'800));
  EXPECT_EQ(collect_draft_get(host(), params(id)).error().message, kDraftNotFoundMessage);
  EXPECT_EQ(collect_draft_commit(host(), params(id, R"(,"parentId":"f-root-a")")).error().message,
            kDraftNotFoundMessage);
  EXPECT_TRUE(collect_draft_discard(host(), params(id)));
}

TEST_F(CollectDraftsTest, CommitTable) {
  // A parent id differing in case saves into that folder, with its stored id.
  const std::string first = new_draft();
  ASSERT_TRUE(collect_draft_commit(host(), params(first, R"(,"parentId":" f-inner ","title":" Named ","icon":null)")));
  const auto record = saved("draft-record-1");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->parent_id, "F-Inner");
  EXPECT_EQ(record->name, "Named");
  EXPECT_EQ(record->icon, "icon-1");
  EXPECT_EQ(record->body_text.value_or(""), "");
  EXPECT_EQ(collect_draft_commit(host(), params(first, R"(,"parentId":"f-inner")")).error().message,
            kDraftNotFoundMessage);

  // A favourite that is no folder, and an unknown id: the draft stays.
  const std::string second = new_draft();
  EXPECT_EQ(collect_draft_commit(host(), params(second, R"(,"parentId":"fav-note")")).error().message,
            "Invalid parent folder.");
  EXPECT_EQ(collect_draft_commit(host(), params(second, R"(,"parentId":"nothing")")).error().message,
            "Invalid parent folder.");
  EXPECT_EQ(collect_draft_commit(host(), params(second, R"(,"parentId":"  ")")).error().message,
            "parentId is required.");
  ASSERT_TRUE(collect_draft_commit(host(), params(second, R"(,"parent_id":"f-root-b","content":"edited","icon":5)")));
  const auto edited = saved("draft-record-2");
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->body_text, "edited");
  EXPECT_EQ(edited->icon, "");
  EXPECT_EQ(edited->name, "");
}

TEST(RequestHelpersTest, StepDataExpiryAndFolderOrder) {
  EXPECT_EQ(action_step_data_text(json::json_from_slice(R"({"json":{"a":1},"stepData":"t"})").value()), R"({"a":1})");
  EXPECT_EQ(action_step_data_text(json::json_from_slice(R"({"json":null,"stepData":"t"})").value()), "");
  EXPECT_EQ(action_step_data_text(json::json_from_slice(R"({"stepData":"t"})").value()), "t");
  EXPECT_EQ(action_step_data_text(json::json_from_slice("[1]").value()), "");

  std::map<std::string, CollectDrafts::Entry, std::less<>> drafts;
  const SteadyTime now{std::chrono::seconds(100)};
  drafts["due"] = {FavorRecord{}, now};
  drafts["later"] = {FavorRecord{}, now + std::chrono::nanoseconds(1)};
  prune_expired_collect_drafts(drafts, now);
  EXPECT_EQ(drafts.size(), 1u);
  EXPECT_TRUE(drafts.contains("later"));

  const auto folder = [](std::string id, std::string name) {
    FavorRecord record;
    record.id = std::move(id);
    record.name = std::move(name);
    record.is_folder = true;
    return record;
  };
  const std::vector<FavorRecord> records{folder("a", "Zeta"), folder("b", "beta"), folder("c", "alpha")};
  EXPECT_EQ(ordered_root_folder_ids(records, {"b", "x", "b", "a"}), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(ordered_root_folder_ids({folder("1", "B"), folder("2", "a")}, {}), (std::vector<std::string>{"2", "1"}));
}

}  // namespace
}  // namespace vantrell
