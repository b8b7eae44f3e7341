#include "core/model/replacement_group_reference.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

struct ReferenceCase {
  const char* reference;
  std::optional<std::size_t> position;
};

// Groups: 0 (whole match), 1 named "year", 2 named "7", 3 named "+1",
// 4 named "year" again, 7 unnamed; numbers map to positions 0..5.
class GroupReferenceTest : public ::testing::TestWithParam<ReferenceCase> {
 protected:
  GroupNumberMap numbers{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 5}, {UINT64_MAX, 6}};
  GroupNames names{std::nullopt, "year", "7", "+1", "year", std::nullopt, std::nullopt};
};

TEST_P(GroupReferenceTest, Resolves) {
  const ReferenceCase& c = GetParam();
  EXPECT_EQ(lookup_group_reference(numbers, names, c.reference), c.position) << c.reference;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupReferenceTest,
    ::testing::Values(
        ReferenceCase{"1", 1},
        // Leading zeros are still the number; names are not consulted for
        // digits, so the group named "7" is not what 007 finds.
        ReferenceCase{"007", 5}, ReferenceCase{"7", 5}, ReferenceCase{"5", std::nullopt},
        ReferenceCase{"18446744073709551615", 6},
        // Past 64 bits: not found rather than wrapped to a small number.
        ReferenceCase{"18446744073709551616", std::nullopt}, ReferenceCase{"18446744073709551617", std::nullopt},
        ReferenceCase{"000000000000000000000000000001", 1},
        ReferenceCase{"+1", 3}, ReferenceCase{"-1", std::nullopt},
        // Two groups named alike: the first wins; names match case-sensitively.
        ReferenceCase{"year", 1}, ReferenceCase{"Year", std::nullopt}, ReferenceCase{" 1", std::nullopt},
        ReferenceCase{"", std::nullopt}));

TEST(GroupReference, EmptyReferenceMatchesAGroupNamedEmpty) {
  const GroupNames names{std::nullopt, std::string()};
  EXPECT_EQ(lookup_group_reference({}, names, ""), 1u);
}

}  // namespace
}  // namespace vantrell
