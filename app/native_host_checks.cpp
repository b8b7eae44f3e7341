#include "app/native_host_checks.h"

#include <algorithm>

#include "core/config/data_location.h"

namespace vantrell::app {

CheckResult check_reserved_port(std::uint16_t port, bool test_instance) {
  if ((port != 0 || test_instance) && std::ranges::find(kReservedApiPorts, port) != kReservedApiPorts.end()) {
    return std::unexpected("Native host cannot use reserved port " + std::to_string(port) + ".");
  }
  if (port == 0 && !test_instance) return std::unexpected("An ephemeral API port is only allowed in isolated tests.");
  return {};
}

namespace {

bool has_parent_step(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::expected<std::string, std::string> resolve_isolated_data_root(platform::FileSystem& fs,
                                                                   std::string_view test_parent,
                                                                   std::string_view data_root) {
  if (!fs.info(test_parent, true)) return std::unexpected("The isolated test parent directory must already exist.");
  auto parent = normalize_absolute_path(fs, test_parent);
  if (!parent) return std::unexpected(parent.error().message);
  if (has_parent_step(data_root)) return std::unexpected("An isolated test path cannot contain parent traversal.");
  auto candidate = fs.full_path(data_root);
  if (!candidate) return std::unexpected(candidate.error().text());
  auto normal = normalize_absolute_path(fs, *candidate);
  if (!normal) return std::unexpected("Cannot resolve isolated test path.");
  if (!is_same_or_inside(*normal, *parent) || paths_equal(*normal, *parent)) {
    return std::unexpected("Isolated data must be in a child directory of " + *parent + ".");
  }
  return *normal;
}

std::string isolated_test_parent(platform::FileSystem& fs, const platform::Environment& environment) {
  std::string parent = environment.get(kTestRootVariable).value_or(VANTRELL_DEFAULT_TEST_PARENT);
  if (!parent.empty() && parent.front() == '/') {
    if (auto windows = fs.windows_path_of_host(parent)) return *windows;
  }
  return parent;
}

}  // namespace vantrell::app
