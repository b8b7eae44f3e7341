#include "core/reopen/host/shell_path_requests.h"

#include <gtest/gtest.h>

#include "core/base/text.h"
#include "core/host/external_open.h"
#include "core/host/host_test_support.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/store/history_records.h"

namespace vantrell {
namespace {

ClipRecord item(std::string id, ClipKind kind, std::vector<std::string> paths) {
  ClipRecord record;
  record.id = std::move(id);
  record.kind = kind;
  record.file_paths = std::move(paths);
  record.body_text = "x";
  record.create_time = UtcDateTime::from_unix_ms(1'700'000'000'000);
  record.update_time = record.create_time;
  record.content_hash = "hash-" + record.id;
  return record;
}

class ShellPathRequestsTest : public testing::HostTest {
 protected:
  void SetUp() override {
    auto services = std::make_shared<ShellPathServices>();
    services->parse_local_path = [](const Host&, std::string_view path) -> std::expected<std::string, std::string> {
      path = text::trim(path);
      if (path.size() < 3 || path[1] != ':') return std::unexpected(std::string("路径无效"));
      return std::string(path);
    };
    services->select_in_explorer = [this](const Host&, std::string_view path) -> std::expected<void, std::string> {
      selected_.emplace_back(path);
      return {};
    };
    HostRegistrations registrations;
    register_shell_path_requests(registrations, services);
    host_ = open(std::move(registrations));
    set_external_opener(host_, [this](std::string_view target) -> TextResult {
      opened_.emplace_back(target);
      return {};
    });
    (void)fs().create_directory_all("C:\\Files");
    (void)fs().write_file("C:\\Files\\a.txt", "x");
    auto store = store_handle(*host_.shared).lock();
    for (const ClipRecord& record : {item("file", ClipKind::FileClipItem, {" C:\\Files\\A.TXT ", "C:\\Files\\b.txt"}),
                                     item("root", ClipKind::FileClipItem, {"C:\\"}),
                                     item("text", ClipKind::TextClipItem, {})}) {
      ASSERT_TRUE(insert_clip_record(*store, record));
    }
  }
  std::string call(std::string_view method, std::string_view params) {
    const auto& handlers = host_.shared->services.request_handlers;
    auto reply = handlers.at(std::string(method))(host_, *json::json_from_slice(params));
    return reply ? json_to_vec(*reply) : "error: " + reply.error().to_string();
  }

  Host host_;
  std::vector<std::string> opened_;
  std::vector<std::string> selected_;
};

TEST_F(ShellPathRequestsTest, PathExistenceAndOpening) {
  EXPECT_EQ(call("clip.pathExistence.get", R"({"path":"Files\\a.txt"})"), R"({"ok":false,"exists":false})");
  EXPECT_EQ(call("clip.pathExistence.get", R"({"path":"C:\\Files\\none"})"), R"({"ok":true,"exists":false})");
  EXPECT_EQ(call("clip.pathExistence.get", R"({"path":"C:\\Files\\a.txt"})"), R"({"ok":true,"exists":true})");
  EXPECT_EQ(call("clip.pathExistence.get", R"({})"), "error: path is required.");
  EXPECT_EQ(call("clip.shell.openPath", R"({"path":"C:\\Files\\a.txt"})"), R"({"ok":true})");
  EXPECT_EQ(opened_, std::vector<std::string>{"C:\\Files\\a.txt"});
  EXPECT_EQ(call("clip.shell.openUri", R"({"uri":"https://x"})"), "error: Link checking is not available.");
}

TEST_F(ShellPathRequestsTest, ItemsAreRevealedAndOpenedByTheirListedPaths) {
  EXPECT_EQ(call("clip.items.reveal", R"({"id":"file"})"), R"({"ok":true})");
  EXPECT_EQ(selected_, std::vector<std::string>{"C:\\Files\\A.TXT"});
  EXPECT_EQ(call("clip.items.reveal", R"({"id":"file","target":"Folder"})"), R"({"ok":true})");
  EXPECT_EQ(opened_.back(), "C:\\Files");
  EXPECT_EQ(call("clip.items.reveal", R"({"id":"root","target":"Folder"})"), "error: 无法解析目标文件夹路径。");
  EXPECT_EQ(call("clip.items.reveal", R"({"id":"text"})"), "error: 该剪贴项没有可用的文件路径。");
  EXPECT_EQ(call("clip.items.reveal", R"({"id":"none"})"), "error: 剪贴项不存在。");

  opened_.clear();
  EXPECT_EQ(call("clip.items.openPath", R"({"id":"file","path":"  c:\\files\\a.txt "})"), R"({"ok":true})");
  EXPECT_EQ(opened_, std::vector<std::string>{"c:\\files\\a.txt"});
  EXPECT_EQ(call("clip.items.openPath", R"({"id":"file","path":"C:\\Files\\b.txt"})"),
            "error: 路径在磁盘上不存在或无法访问：C:\\Files\\b.txt");
  EXPECT_EQ(call("clip.items.openPath", R"({"id":"file","path":"C:\\Files\\c.txt"})"),
            "error: 该路径不在当前剪贴项的文件列表中。");
  EXPECT_EQ(call("clip.items.openPath", R"({"id":"text","path":"C:\\x"})"),
            "error: 该剪贴项不是文件类，无法按路径列表打开。");
  EXPECT_EQ(call("clip.items.openPath", R"({"id":"file"})"), "error: path is required.");
}

}  // namespace
}  // namespace vantrell
