#include "core/text_actions/text_action_store.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/base/ui_language.h"
#include "core/config/config_test_fixture.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/text_actions/text_action_edits.h"
#include "core/text_actions/text_action_list.h"
#include "core/text_actions/text_action_versions.h"

namespace vantrell::text_actions {
namespace {

const std::string kPath = "C:\\Data\\Configs\\TextActionData.json";
const std::string kBom = "\xEF\xBB\xBF";

json::Value J(std::string_view text) { return *json::json_from_slice(text); }

// A host's rule state behind its own lock, edited the host's way.
class TextActionStoreTest : public testing::ConfigDesktopTest {
 protected:
  void load() { state_ = load_text_action_state(fs(), kPath); }

  TextActionEditIo io() {
    return {fs(), clock_, writer_, [this](const std::function<void(TextActionFileState&)>& run) {
              std::scoped_lock lock(mutex_);
              run(state_);
            }};
  }

  std::expected<json::Value, std::string> upsert(std::string_view request) {
    const json::Value value = J(request);
    return edit_text_actions(io(), [&](TextActionList& rules) { return upsert_text_action(rules, value); });
  }

  std::mutex writer_;
  std::mutex mutex_;
  TextActionFileState state_;
};

TEST_F(TextActionStoreTest, UnknownKeysNumbersAndSpellingsSurviveAnEdit) {
  const std::string file = kBom +
                           R"({"Version":"x","actions":[)"
                           R"({"Title":"one","Type":"SingleReplace","Extra":{"n":1.50,"m":1e3},)"
                           R"("Data":{"ObjType":2,"Pattern":"a","Options":1.0,"Unknown":[1,{"k":"v"}]},"Dup":1,"Dup":2},)"
                           R"({"title":"camel","type":"Send","tips":"t","common":true,"data":{"Text":"x"}},)"
                           R"({"Title":"three","Type":"Send","Data":{"Text":"x"}})"
                           R"(]})";
  write(kPath, file);
  load();
  ASSERT_FALSE(state_.load_error) << *state_.load_error;
  ASSERT_EQ(state_.rules.size(), 3u);
  const std::string first_token = text_action_version_token(state_.rules[0]);

  auto edited = upsert(R"({"type":"Send","title":"changed","id":"2","data":{"Text":"y"}})");
  ASSERT_TRUE(edited) << edited.error();
  const json::Value saved = J(read(kPath).substr(kBom.size()));
  const json::Value* actions = saved.find("Actions");
  ASSERT_NE(actions, nullptr) << read(kPath);
  const json::Value& first = actions->as_array()->front();
  EXPECT_EQ(json::json_to_vec(first),
            R"({"Title":"one","Type":"SingleReplace","Extra":{"n":1.50,"m":1e3},)"
            R"("Data":{"ObjType":2,"Pattern":"a","Options":1.0,"Unknown":[1,{"k":"v"}]},"Dup":2})");
  EXPECT_EQ(text_action_version_token(first), first_token);
  // The eight rule keys take their PascalCase spelling; the others stay.
  EXPECT_EQ(json::json_to_vec((*actions->as_array())[1]),
            R"({"Title":"camel","Type":"Send","tips":"t","common":true,"Data":{"Text":"x"}})");
  EXPECT_EQ(*actions->as_array()->back().find("Title")->as_string(), "changed");
  EXPECT_EQ(*saved.find("Version")->as_string(), "x");
  EXPECT_EQ(saved.as_object()->members().size(), 2u);
  EXPECT_TRUE(read(kPath).starts_with(kBom));
}

TEST_F(TextActionStoreTest, AnAbsentFileIsNoRulesAndTheFirstSaveCreatesIt) {
  load();
  EXPECT_FALSE(state_.load_error);
  EXPECT_TRUE(state_.rules.empty());
  ASSERT_TRUE(upsert(R"({"type":"Send"})"));
  EXPECT_EQ(J(read(kPath)).find("Actions")->as_array()->size(), 1u);
}

TEST_F(TextActionStoreTest, AMalformedFileIsKeptAndEditsWaitForItsRepair) {
  struct Case {
    std::string bytes;
    std::string message_part;
  };
  const std::vector<Case> cases = {
      {"{\"Actions\":[", "line 1 column"},
      {"[]", "TextActionData.Actions 必须是数组。"},
      {"{\"Other\":[]}", "TextActionData.Actions 必须是数组。"},
      {"{\"Actions\":{}}", "TextActionData.Actions 必须是数组。"},
      {"{\"Actions\":[{},1]}", "TextActionData 包含非对象操作。"},
  };
  for (const Case& c : cases) {
    write(kPath, c.bytes);
    load();
    ASSERT_TRUE(state_.load_error) << c.bytes;
    EXPECT_NE(state_.load_error->find(c.message_part), std::string::npos) << *state_.load_error;
    EXPECT_TRUE(state_.rules.empty());
    for (int attempt = 0; attempt < 2; ++attempt) {
      const auto refused = upsert(R"({"type":"Send"})");
      ASSERT_FALSE(refused) << c.bytes;
      EXPECT_EQ(refused.error(), *state_.load_error);
    }
    const auto deleted = edit_text_actions(io(), [](TextActionList& rules) -> std::expected<json::Value, std::string> {
      if (auto done = delete_text_action(rules, "0"); !done) return std::unexpected(done.error());
      return json::Value();
    });
    EXPECT_FALSE(deleted);
    EXPECT_EQ(read(kPath), c.bytes);
  }

  write(kPath, R"({"Actions":[{"Title":"kept"}]})");
  fs().failures().fail_next(platform::FsOp::Open, platform::kErrorAccessDenied);
  load();
  ASSERT_TRUE(state_.load_error);
  // Repaired (readable again): the next edit reads it and works on its rules.
  auto added = upsert(R"({"type":"Send","title":"new"})");
  ASSERT_TRUE(added) << added.error();
  EXPECT_EQ(*added->find("id")->as_string(), "1");
  EXPECT_FALSE(state_.load_error);
  const json::Value saved = J(read(kPath));
  ASSERT_EQ(saved.find("Actions")->as_array()->size(), 2u);
  EXPECT_EQ(*saved.find("Actions")->as_array()->front().find("Title")->as_string(), "kept");
}

TEST_F(TextActionStoreTest, AFailedWriteLeavesFileAndListAsTheyWere) {
  const std::string bytes = R"({"Actions":[{"Title":"a","Type":"Send","Tips":"t"}]})";
  write(kPath, bytes);
  load();
  ASSERT_TRUE(fs().set_attributes(kPath, platform::kAttrReadonly));
  const auto failed = upsert(R"({"type":"Send","title":"b"})");
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.error().empty());
  EXPECT_EQ(read(kPath), bytes);
  ASSERT_EQ(state_.rules.size(), 1u);
  EXPECT_EQ(*state_.rules[0].find("Title")->as_string(), "a");
  // Writable again: the update replaces the rule, and the keys it drops stay dropped.
  ASSERT_TRUE(fs().set_attributes(kPath, platform::kAttrNormal));
  ASSERT_TRUE(upsert(R"({"type":"Send","title":"b","id":"0"})"));
  EXPECT_EQ(J(read(kPath)).find("Actions")->as_array()->front().find("Tips"), nullptr);
}

TEST_F(TextActionStoreTest, AFileBrokenSinceTheLoadIsNotReplaced) {
  write(kPath, R"({"Actions":[{"Title":"a","Type":"Send"}]})");
  load();
  const std::string broken = R"({"Actions":[{"Title":"hand edit",)";
  write(kPath, broken);
  const auto refused = upsert(R"({"type":"Send"})");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("line 1 column"), std::string::npos) << refused.error();
  EXPECT_EQ(read(kPath), broken);
  EXPECT_EQ(state_.rules.size(), 1u);
}

TEST_F(TextActionStoreTest, TheSecondOfTwoEditsOfOneRuleFails) {
  write(kPath, R"({"Actions":[{"Title":"a","Type":"Send"}]})");
  load();
  const std::uint8_t language = swap_ui_language(kUiLanguageChinese);
  const std::string token = text_action_version_token(state_.rules[0]);
  const std::string request_a = R"({"type":"Send","title":"first","id":"0","expectedRuleToken":")" + token + "\"}";
  const std::string request_b = R"({"type":"Send","title":"second","id":"0","expectedRuleToken":")" + token + "\"}";
  std::expected<json::Value, std::string> a;
  std::expected<json::Value, std::string> b;
  {
    std::unique_lock hold(writer_);  // both queue behind the writer lock
    std::thread first([&] { a = upsert(request_a); });
    std::thread second([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // usually behind the first
      b = upsert(request_b);
    });
    hold.unlock();
    first.join();
    second.join();
  }
  // Whichever ran first wins; the other finds the rule changed.
  ASSERT_NE(a.has_value(), b.has_value());
  const auto& loser = a ? b : a;
  EXPECT_EQ(loser.error(), "文本操作已发生变化，请刷新列表后重试。");
  EXPECT_EQ(*J(read(kPath)).find("Actions")->as_array()->front().find("Title")->as_string(), a ? "first" : "second");
  swap_ui_language(language);
}

}  // namespace
}  // namespace vantrell::text_actions
