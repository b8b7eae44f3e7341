#include "core/reopen/file_dialog_helpers.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(DialogResultFromHresult, MapsConfirmCancelAndFailures) {
  EXPECT_EQ(dialog_result_from_hresult(platform::kSOk).value(), DialogResult::Confirmed);
  EXPECT_EQ(dialog_result_from_hresult(platform::kHResultCancelled).value(), DialogResult::Cancelled);
  const auto failed = dialog_result_from_hresult(platform::kEFail);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "无法显示文件选择框：" + platform::hresult_error_text(platform::kEFail));
  EXPECT_TRUE(failed.error().ends_with("(0x80004005)"));
  // S_FALSE is a success code, but only S_OK confirms.
  EXPECT_FALSE(dialog_result_from_hresult(platform::kSFalse).has_value());
}

}  // namespace
}  // namespace vantrell
