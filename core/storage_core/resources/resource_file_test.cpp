#include "core/storage_core/resources/resource_file.h"

#include <gtest/gtest.h>

#include "core/storage_core/resources/resource_test_drive.h"

namespace vantrell {
namespace {

using testing::code_of;

class ResourceFileTest : public testing::ResourceDriveTest {
 protected:
  void SetUp() override {
    ResourceDriveTest::SetUp();
    write("C:\\Root\\Image\\a.png", "png bytes");
    make_folder("C:\\Root\\Image\\Folder");
  }
};

TEST_F(ResourceFileTest, OpensARegularFileInsideTheRoot) {
  auto file = open_resource_file(fs(), "C:\\Root\\Image\\a.png", "C:\\Root");
  ASSERT_TRUE(file) << code_of(file);
  EXPECT_EQ((*file)->read_to_end().value(), "png bytes");
  // Others may read it, but not write it while it is open.
  EXPECT_TRUE(fs().open({"C:\\Root\\Image\\a.png", platform::kGenericRead, platform::kFileShareAll}));
  EXPECT_FALSE(fs().open({"C:\\Root\\Image\\a.png", platform::kGenericWrite, platform::kFileShareAll}));
  // Letter case of the request does not matter.
  EXPECT_TRUE(open_resource_file(fs(), "C:\\root\\IMAGE\\A.png", "C:\\Root"));
  EXPECT_TRUE(check_resource_file(fs(), "c:/root/image/a.png"));
}

TEST_F(ResourceFileTest, InspectsWithoutFollowingAnything) {
  auto found = inspect_resource_path(fs(), "C:\\Root\\Image\\a.png");
  ASSERT_TRUE(found && *found);
  EXPECT_EQ((*found)->size, 9u);
  auto root = inspect_resource_path(fs(), "C:\\");
  ASSERT_TRUE(root && *root);
  EXPECT_TRUE((*root)->is_directory());
  auto missing = inspect_resource_path(fs(), "C:\\Root\\Nope\\a.png");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);
}

TEST_F(ResourceFileTest, RefusesWhatIsNotProvablyTheNamedFile) {
  link("C:\\Root\\Image\\link.png", outside_file("secret.png", "secret"));
  link("C:\\Root\\Junction", outside_);
  write("C:\\Root\\Image\\cloud.png", "stub");
  ASSERT_TRUE(fs().set_extra_attributes("C:\\Root\\Image\\cloud.png", platform::kAttrRecallOnDataAccess));
  write("C:\\Root\\Image\\offline.png", "stub");
  ASSERT_TRUE(fs().set_extra_attributes("C:\\Root\\Image\\offline.png", platform::kAttrOffline));
  write("C:\\Root\\Image\\provider.png", "stub");
  ASSERT_TRUE(fs().set_extra_attributes("C:\\Root\\Image\\provider.png", platform::kAttrReparsePoint,
                                        platform::kReparseTagCloud));
  make_folder("C:\\Root\\Recall");
  write("C:\\Root\\Recall\\a.png", "x");
  ASSERT_TRUE(fs().set_extra_attributes("C:\\Root\\Recall", platform::kAttrRecallOnOpen));

  struct Case {
    const char* path;
    const char* code;
  };
  const Case cases[] = {
      {"C:\\Root\\Image\\link.png", "resource_link_refused"},
      {"C:\\Root\\Junction\\secret.png", "resource_link_refused"},
      {"C:\\Root\\Image\\cloud.png", "resource_link_or_placeholder_refused"},
      {"C:\\Root\\Image\\offline.png", "resource_link_or_placeholder_refused"},
      {"C:\\Root\\Image\\provider.png", "resource_link_or_placeholder_refused"},
      {"C:\\Root\\Recall\\a.png", "resource_link_or_placeholder_refused"},
      {"C:\\Root\\Image\\Folder", "resource_not_regular_file"},
      {"C:\\Root\\Image\\none.png", "resource_missing"},
      {"C:\\Root\\Nope\\a.png", "resource_missing"},
      {"C:\\Root\\Image\\a.png\\x.png", "resource_ancestor_not_directory"},
      {"C:\\Other\\a.png", "resource_outside_selected_root"},
      {"C:\\Root\\OneDrive\\a.png", "cloud_resource_refused"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(code_of(open_resource_file(fs(), c.path, "C:\\Root")), c.code) << c.path;
  }
  EXPECT_EQ(fs().open_handle_count(), 0u);
}

TEST_F(ResourceFileTest, AFileMovedAfterOpeningIsNoLongerTheNamedOne) {
  auto file = fs().open({"C:\\Root\\Image\\a.png", platform::kGenericRead,
                         platform::kFileShareRead | platform::kFileShareDelete});
  ASSERT_TRUE(file);
  EXPECT_TRUE(check_opened_resource_path(**file, "c:\\root\\image\\A.PNG"));
  ASSERT_TRUE(fs().move("C:\\Root\\Image\\a.png", "C:\\Root\\Image\\b.png", 0));
  EXPECT_EQ(code_of(check_opened_resource_path(**file, "C:\\Root\\Image\\a.png")), "resource_opened_path_changed");
  EXPECT_TRUE(check_opened_resource_path(**file, "C:\\Root\\Image\\b.png"));
}

TEST_F(ResourceFileTest, SystemFailuresBecomeIoCodes) {
  fs().failures().fail_next(platform::FsOp::Open, platform::kErrorAccessDenied);
  EXPECT_EQ(code_of(open_resource_file(fs(), "C:\\Root\\Image\\a.png")), "resource_io_PermissionDenied");
  fs().failures().fail_next(platform::FsOp::GetAttributes, platform::kErrorSharingViolation);
  EXPECT_EQ(code_of(open_resource_file(fs(), "C:\\Root\\Image\\a.png")), "resource_io_Uncategorized");
  fs().failures().fail_next(platform::FsOp::FinalPath, platform::kErrorFileNotFound);
  EXPECT_EQ(code_of(open_resource_file(fs(), "C:\\Root\\Image\\a.png")), "resource_io_NotFound");
}

TEST_F(ResourceFileTest, ReadsAtMostOneBytePastTheLimit) {
  write("C:\\Root\\ten.bin", "0123456789");
  auto file = open_resource_file(fs(), "C:\\Root\\ten.bin");
  ASSERT_TRUE(file);
  EXPECT_EQ(code_of(read_resource_file_limited(**file, 9, "too_big")), "too_big");
  ASSERT_TRUE((*file)->seek(0, platform::SeekOrigin::Begin));
  auto bytes = read_resource_file_limited(**file, 10, "too_big");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 10u);
}

}  // namespace
}  // namespace vantrell
