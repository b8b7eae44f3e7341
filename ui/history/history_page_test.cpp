#include "ui/history/history_page.h"

#include <gtest/gtest.h>

#include "ui/history/history_test_support.h"

namespace vantrell::ui {
namespace {

using testing::FakeHistoryHost;
using testing::numbered_items;
using testing::page_of;
using testing::PageRequest;

TEST(Build, Compiles) { SUCCEED(); }

}  // namespace
}  // namespace vantrell::ui
