#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/failure_plan.h"
#include "platform/version_info.h"

namespace vantrell::platform::sim {

enum class VersionOp { Size, Read, Query };

// The version resource of one simulated executable: its translation table
// and string values by "\StringFileInfo\<lang><cp>\<name>" sub-block.
struct SimVersionResource {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;  // (language, code page)
  std::map<std::string, std::u16string> strings;
};

// Version resources of simulated executables, set by tests per path (ASCII
// case ignored). A file without an entry has no resource. Every call can be
// made to fail.
class SimVersionInfo final : public VersionInfo {
 public:
  std::uint32_t file_version_info_size(std::string_view path) override;
  std::optional<std::vector<std::uint8_t>> file_version_info(std::string_view path, std::uint32_t size) override;
  std::optional<std::vector<std::uint8_t>> query_value(std::span<const std::uint8_t> block,
                                                       std::string_view sub_block) override;

  void set_resource(std::string_view path, SimVersionResource resource);
  // Size queries, reads and queries so far.
  int call_count(VersionOp op) const;
  FailurePlan<VersionOp>& failures() { return failures_; }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::uint8_t>> blocks_;  // by lower-case path
  std::map<VersionOp, int> calls_;
  FailurePlan<VersionOp> failures_;
};

}  // namespace vantrell::platform::sim
