#include "core/storage_core/resources/resource_context.h"

#include <gtest/gtest.h>

#include "core/storage_core/resources/migration_report.h"
#include "core/storage_core/resources/resource_test_drive.h"

namespace vantrell {
namespace {

using testing::code_of;

constexpr const char* kReport = "C:\\Root\\migration\\core-report.json";

class ResourceContextTest : public testing::ResourceDriveTest {
 protected:
  void SetUp() override {
    ResourceDriveTest::SetUp();
    make_folder("C:\\Root");
  }
  std::vector<std::string> aliases_of(const Result<ResourceContext>& context) {
    return context ? context->source_aliases : std::vector<std::string>{"<" + context.error().message + ">"};
  }
};

TEST_F(ResourceContextTest, BuildsANormalisedContext) {
  auto context = build_resource_context(fs(), "c:/root/", {"D:/Old//Data", "E:\\Gone"});
  ASSERT_TRUE(context) << code_of(context);
  EXPECT_EQ(context->selected_root, "C:\\root");
  EXPECT_EQ(context->source_aliases, (std::vector<std::string>{"D:\\Old\\Data", "E:\\Gone"}));
}

TEST_F(ResourceContextTest, RefusesBadRootsAndAliases) {
  write("C:\\File", "x");
  link("C:\\LinkedRoot", host("C:\\Root"));
  link("C:\\LinkedParent", host("C:\\"));
  make_folder("C:\\Stub\\Root");
  ASSERT_TRUE(fs().set_extra_attributes("C:\\Stub", platform::kAttrOffline));
  struct Case {
    const char* root;
    std::vector<std::string> aliases;
    const char* code;
  };
  const Case cases[] = {
      {"C:\\Missing", {}, "resource_root_missing"},
      {"C:\\File", {}, "resource_root_not_directory"},
      {"C:\\LinkedRoot", {}, "resource_link_refused"},
      {"C:\\LinkedParent\\Root", {}, "resource_link_refused"},
      {"C:\\Stub\\Root", {}, "resource_link_or_placeholder_refused"},
      {"C:\\OneDrive\\Root", {}, "cloud_resource_refused"},
      {"\\\\server\\share", {}, "network_or_device_resource_refused"},
      {"C:\\Root", {"C:\\Root"}, "resource_alias_overlap"},
      {"C:\\Root", {"c:\\ROOT\\Old"}, "resource_alias_overlap"},
      {"C:\\Root\\Sub", {"C:\\Root"}, "resource_alias_overlap"},
      {"C:\\Root", {"D:\\Old", "d:\\OLD"}, "resource_alias_overlap"},
      {"C:\\Root", {"D:\\Old", "D:\\Old\\Inner"}, "resource_alias_overlap"},
      {"C:\\Root", {"D:\\Old\\Inner", "D:\\Old"}, "resource_alias_overlap"},
      {"C:\\Root", {"D:\\"}, "resource_alias_volume_root_refused"},
      {"C:\\Root", {"\\\\?\\D:\\Old"}, "resource_alias_device_refused"},
      {"C:\\Root", {"\\\\.\\D:\\Old"}, "resource_alias_device_refused"},
      {"C:\\Root", {"D:\\Old\\..\\x"}, "resource_traversal_or_device_refused"},
      {"C:\\Root", {"Old"}, "absolute_resource_path_required"},
  };
  make_folder("C:\\Root\\Sub");
  for (const auto& c : cases) {
    EXPECT_EQ(code_of(build_resource_context(fs(), c.root, c.aliases)), c.code) << c.root;
  }
}

TEST_F(ResourceContextTest, LoadsAliasesFromTheMigrationReport) {
  EXPECT_TRUE(aliases_of(load_resource_context(fs(), "C:\\Root")).empty());
  make_folder("C:\\Root\\migration");
  EXPECT_TRUE(aliases_of(load_resource_context(fs(), "C:\\Root")).empty());

  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {R"({"sourceAliases":["D:/Old","E:\\Older"],"other":1})", {"D:\\Old", "E:\\Older"}},
      {R"([])", {}},
      {R"({"version":2})", {}},
      {R"({"sourceAliases":[]})", {}},
      {R"({"sourceAliases":null})", {"<invalid_resource_context_aliases>"}},
      {R"({"sourceAliases":"D:\\Old"})", {"<invalid_resource_context_aliases>"}},
      {R"({"sourceAliases":["D:\\Old",1]})", {"<invalid_resource_context_alias>"}},
      {R"({"sourceAliases":["D:\\"]})", {"<resource_alias_volume_root_refused>"}},
      {R"({"sourceAliases":)", {"<invalid_resource_context>"}},
      {"", {"<invalid_resource_context>"}},
  };
  for (const auto& [report, expected] : cases) {
    write(kReport, report);
    EXPECT_EQ(aliases_of(load_resource_context(fs(), "c:\\root")), expected) << report;
  }
}

TEST_F(ResourceContextTest, ABrokenReportFailsTheLoad) {
  make_folder(kReport);
  EXPECT_EQ(code_of(load_resource_context(fs(), "C:\\Root")), "resource_not_regular_file");
  ASSERT_TRUE(fs().remove_directory(kReport));
  link(kReport, outside_file("report.json", R"({"sourceAliases":["D:\\Old"]})"));
  EXPECT_EQ(code_of(load_resource_context(fs(), "C:\\Root")), "resource_link_refused");
}

TEST_F(ResourceContextTest, ReportsUpToSixteenMebibytesAreRead) {
  std::string report = R"({"sourceAliases":["D:\\Old"]})";
  report.append(kMigrationReportSizeLimit - report.size(), ' ');
  write(kReport, report);
  EXPECT_EQ(aliases_of(load_resource_context(fs(), "C:\\Root")), std::vector<std::string>{"D:\\Old"});
  write(kReport, report + " ");
  EXPECT_EQ(code_of(load_resource_context(fs(), "C:\\Root")), "resource_context_size_limit");
}

TEST_F(ResourceContextTest, TheReportIsWrittenWholeOrNotAtAll) {
  ASSERT_TRUE(write_migration_report(fs(), "C:\\Root", {"D:\\Old"}));
  EXPECT_EQ(aliases_of(load_resource_context(fs(), "C:\\Root")), std::vector<std::string>{"D:\\Old"});
  const std::string first = read(kReport);

  for (platform::FsOp op : {platform::FsOp::Write, platform::FsOp::Flush, platform::FsOp::Move}) {
    fs().failures().fail_next(op, platform::kErrorDiskFull);
    EXPECT_EQ(code_of(write_migration_report(fs(), "C:\\Root", {"E:\\Other"})), "resource_io_StorageFull");
    EXPECT_EQ(read(kReport), first);
    EXPECT_EQ(names_in("C:\\Root\\migration"), std::vector<std::string>{"core-report.json"});
  }
  ASSERT_TRUE(write_migration_report(fs(), "C:\\Root", {"E:\\Other", "F:\\More"}));
  EXPECT_EQ(aliases_of(load_resource_context(fs(), "C:\\Root")),
            (std::vector<std::string>{"E:\\Other", "F:\\More"}));
  EXPECT_EQ(names_in("C:\\Root\\migration"), std::vector<std::string>{"core-report.json"});
}

}  // namespace
}  // namespace vantrell
