#include "core/host/process_filter_store.h"

#include <gtest/gtest.h>

#include "core/host/host_events.h"
#include "core/host/host_test_support.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/store/store_kv.h"

namespace vantrell {
namespace {

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

class PresetsTest : public testing::HostTest {
 protected:
  void SetUp() override { host_ = open(); }

  std::optional<std::string> stored() {
    auto store = store_handle(*host_.shared);
    auto locked = store.lock();
    return *kv_get(*locked, kProcessFilterPresetsKey);
  }
  void put_stored(std::string_view text) {
    auto store = store_handle(*host_.shared);
    auto locked = store.lock();
    ASSERT_TRUE(locked->connection
                    .execute("INSERT INTO kv(key,value) VALUES('clip.processFilterPresets.v1','" + std::string(text) +
                             "') ON CONFLICT(key) DO UPDATE SET value=excluded.value")
                    .has_value());
  }
  std::size_t events() {
    std::size_t count = 0;
    for (const HostEvent& event : take_pending_host_events(host_).events) {
      if (event.name == kProcessFilterPresetsChanged) ++count;
    }
    return count;
  }
  std::string save(std::string_view revision, std::string_view presets) {
    auto reply = save_process_filter_presets(
        host_, parse(R"({"expectedRevision":")" + std::string(revision) + R"(","presets":)" + std::string(presets) + "}"));
    return reply ? *reply->find("revision")->as_string() : "error: " + reply.error();
  }

  Host host_;
};

TEST_F(PresetsTest, NeverWrittenStoreReadsAsTheDefaultWithoutWriting) {
  auto view = get_process_filter_presets(host_);
  ASSERT_TRUE(view);
  EXPECT_EQ(json::json_to_vec(*view), R"({"revision":"0","initialized":false,"presets":[],"importedOrigins":[]})");
  EXPECT_FALSE(stored());
  EXPECT_EQ(events(), 0u);
}

TEST_F(PresetsTest, SavesDrawNewHyphenatedRevisionsAndRefuseStaleOnes) {
  const std::string first = save("0", "[]");
  ASSERT_EQ(first.size(), 36u) << first;
  EXPECT_EQ(first[8], '-');
  EXPECT_EQ(first[14], '4');
  EXPECT_EQ(*stored(), R"({"version":1,"revision":")" + first + R"(","presets":[],"deletedIds":[],"imports":[]})");

  const std::string presets = R"([{"id":"a","displayName":"Office","includeExeNames":["word.exe"]}])";
  const std::string second = save(first, presets);
  EXPECT_NE(second, first);
  EXPECT_EQ(save(second, presets), second);  // unchanged list: nothing written, same revision
  EXPECT_EQ(save(first, "[]"), "error: 进程筛选预设已在另一窗口更新，请重新加载后再保存。");
  EXPECT_EQ(events(), 3u);

  // Removing "a" records it as deleted; bringing it back clears that.
  const std::string third = save(second, "[]");
  EXPECT_NE(stored()->find(R"("deletedIds":["a"])"), std::string::npos);
  save(third, presets);
  EXPECT_NE(stored()->find(R"("deletedIds":[])"), std::string::npos);
}

TEST_F(PresetsTest, BadPresetsAndParametersAreRefusedWithoutWriting) {
  EXPECT_EQ(save("0", R"([{"id":" ","includeExeNames":["a.exe"]}])"), "error: 进程筛选预设 ID 为空或重复；原数据未更改。");
  EXPECT_EQ(save("0", R"([{"id":"x","includeExeNames":["a.exe"]},{"id":"x","includeExeNames":["b.exe"]}])"),
            "error: 进程筛选预设 ID 为空或重复；原数据未更改。");
  EXPECT_EQ(save("0", R"([{"id":"x","includeExeNames":[]}])"), "error: 进程筛选预设成员为空或损坏；原数据未更改。");
  EXPECT_EQ(save("0", R"([{"id":"x","includeExeNames":["  "]}])"), "error: 进程筛选预设成员为空或损坏；原数据未更改。");
  EXPECT_FALSE(save_process_filter_presets(host_, parse(R"({"expectedRevision":"0","presets":[],"extra":1})")));
  EXPECT_FALSE(stored());
  EXPECT_EQ(events(), 0u);
}

TEST_F(PresetsTest, DamagedStoredDocumentsBlockEveryRequest) {
  struct Case {
    const char* stored;
    const char* text_start;
  };
  const Case cases[] = {
      {"{not json", "进程筛选共享存储损坏；原数据未更改："},
      {R"({"version":2,"revision":"r","presets":[],"deletedIds":[],"imports":[]})", "进程筛选共享存储版本或修订无效"},
      {R"({"version":1,"revision":"0","presets":[],"deletedIds":[],"imports":[]})", "进程筛选共享存储版本或修订无效"},
      {R"({"version":1,"revision":"r","presets":[{"id":"a","includeExeNames":["x"]}],"deletedIds":["a"],"imports":[]})",
       "进程筛选迁移记录损坏"},
      {R"({"version":1,"revision":"r","presets":[],"deletedIds":[],"imports":[{"origin":"o","sourceJson":""},{"origin":"o","sourceJson":""}]})",
       "进程筛选迁移记录损坏"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    put_stored(c.stored);
    auto got = get_process_filter_presets(host_);
    ASSERT_FALSE(got);
    EXPECT_TRUE(got.error().starts_with(c.text_start)) << got.error();
    EXPECT_TRUE(save("r", "[]").starts_with(std::string("error: ") + c.text_start));
    EXPECT_EQ(*stored(), c.stored);
  }
}

TEST_F(PresetsTest, ImportsOncePerOriginAndNeverRevivesDeletedPresets) {
  const std::string keep = R"([{"id":"a","displayName":"A","includeExeNames":["a.exe"]},)"
                           R"({"id":"gone","includeExeNames":["g.exe"]}])";
  std::string revision = save("0", keep);
  revision = save(revision, R"([{"id":"a","displayName":"A","includeExeNames":["a.exe"]}])");  // "gone" deleted

  auto import = [&](std::string_view origin, std::string_view source) {
    json::Object params;
    params.push_back("expectedRevision", revision);
    params.push_back("origin", origin);
    params.push_back("sourceJson", source);
    return import_process_filter_presets(host_, json::Value(std::move(params)));
  };
  EXPECT_EQ(import("  ", "[]").error(), "未确认旧 WebView 来源，未迁移进程筛选预设。");
  EXPECT_TRUE(import("https://old", "[oops").error().starts_with("旧进程筛选预设损坏，未迁移或覆盖："));

  auto imported = import("https://old", R"([{"id":"a","displayName":"renamed","includeExeNames":["z.exe"]},)"
                                        R"({"id":"gone","includeExeNames":["g.exe"]},)"
                                        R"({"id":"new","includeExeNames":["n.exe"]}])");
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_EQ(json::json_to_vec(*imported->find("presets")),
            R"([{"id":"a","displayName":"A","includeExeNames":["a.exe"]},)"
            R"({"id":"new","displayName":"","includeExeNames":["n.exe"]}])");
  EXPECT_EQ(json::json_to_vec(*imported->find("importedOrigins")), R"(["https://old"])");
  revision = *imported->find("revision")->as_string();

  // The same origin again changes nothing, even with an unreadable source.
  auto again = import("https://old", "[oops");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again->find("revision")->as_string(), revision);
}

TEST_F(PresetsTest, HandlersAreRegisteredByMethodName) {
  for (std::string_view method : {kGetPresetsMethod, kSavePresetsMethod, kImportPresetsMethod}) {
    EXPECT_TRUE(host_.shared->services.request_handlers.contains(method)) << method;
  }
  auto refused = host_.shared->services.request_handlers.find(kSavePresetsMethod)
                     ->second(host_, parse(R"({"expectedRevision":"5","presets":[]})"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "进程筛选预设已在另一窗口更新，请重新加载后再保存。");
}

}  // namespace
}  // namespace vantrell
