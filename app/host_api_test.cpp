#include "app/host_api.h"

#include <gtest/gtest.h>

#include "core/host/host_test_support.h"
#include "core/json/json_reader.h"

namespace vantrell::app {
namespace {

using testing::HostTest;

TEST_F(HostTest, ApiAnswersWithTheHostsOwnReports) {
  Host host = open();
  auto api = make_host_api(host);
  const json::Value readiness = api->runtime_readiness();
  EXPECT_EQ(*readiness.find("service")->as_string(), "wendlebrooks-vantrell-lisker");
  EXPECT_EQ(*readiness.find("ok")->as_bool(), true);
  EXPECT_EQ(*api->data_root_diagnostics().find("dataRoot")->as_string(), root_);
  EXPECT_EQ(*api->tovrask_link_status("hint").find("hint")->as_string(), "hint");
  EXPECT_EQ(*api->probe_cloud_sync(false).find("rpcConnected")->as_bool(), false);
  auto presets = api->get_process_filter_presets();
  ASSERT_TRUE(presets);
  EXPECT_EQ(*presets->find("revision")->as_string(), "0");
  auto stale = api->save_process_filter_presets(*json::json_from_slice(R"({"expectedRevision":"x","presets":[]})"));
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.error().to_string(), "进程筛选预设已在另一窗口更新，请重新加载后再保存。");
  EXPECT_FALSE(api->read_latest_log());  // no log file in a fresh root
}

}  // namespace
}  // namespace vantrell::app
