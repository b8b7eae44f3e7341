#include "core/menus/path_probes.h"

#include <string>
#include <system_error>
#include <thread>

#include "core/base/channel.h"
#include "core/base/clock.h"
#include "core/base/text.h"
#include "core/menus/shell_places.h"
#include "platform/fs.h"

namespace vantrell {

namespace {

bool test_path(platform::FileSystem& fs, std::string_view path, bool want_folder) {
  const auto info = fs.info(path, true);
  if (!info) return false;
  // A link that could not be followed still reports itself.
  if (info->is_name_surrogate()) return false;
  return info->is_directory() == want_folder;
}

}  // namespace

bool is_folder_path(platform::FileSystem& fs, std::string_view path) { return test_path(fs, path, true); }

bool is_file_path(platform::FileSystem& fs, std::string_view path) { return test_path(fs, path, false); }

bool is_unc_path(std::string_view path) { return text::trim_start(path).starts_with("\\\\"); }

namespace {

// Runs `test` on a thread of its own and waits at most `limit` for its answer.
template <class Test>
std::optional<bool> answer_within(std::shared_ptr<platform::FileSystem> fs, Clock& clock, std::string_view path,
                                  std::chrono::milliseconds limit, Test test) {
  auto [sender, receiver] = make_oneshot<bool>(clock);
  try {
    std::thread probe([fs = std::move(fs), copy = std::string(path), sender = std::move(sender), test]() mutable {
      bool answer = false;
      try {
        answer = test(*fs, copy);
      } catch (...) {
      }
      (void)sender.send(answer);
    });
    probe.detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  const auto answer = receiver.recv_timeout(limit);
  if (!answer) return std::nullopt;
  return *answer;
}

}  // namespace

bool folder_exists_within(std::shared_ptr<platform::FileSystem> fs, Clock& clock, std::string_view path,
                          std::chrono::milliseconds limit) {
  if (path.empty()) return false;
  return answer_within(std::move(fs), clock, path, limit, [](platform::FileSystem& f, const std::string& p) {
           return is_folder_path(f, p);
         }).value_or(false);
}

std::optional<bool> folder_listable_within(std::shared_ptr<platform::FileSystem> fs, Clock& clock,
                                           std::string_view path, std::chrono::milliseconds limit) {
  return answer_within(std::move(fs), clock, path, limit, [](platform::FileSystem& f, const std::string& p) {
    return f.list_directory_at_most(p, 0).has_value();
  });
}

std::optional<bool> path_present_within(std::shared_ptr<platform::FileSystem> fs, Clock& clock,
                                        std::string_view path, std::chrono::milliseconds limit) {
  if (path.empty()) return false;
  return answer_within(std::move(fs), clock, path, limit, [](platform::FileSystem& f, const std::string& p) {
    return f.info(p, true).has_value();
  });
}

bool file_exists_within(std::shared_ptr<platform::FileSystem> fs, Clock& clock, std::string_view path,
                        std::chrono::milliseconds limit) {
  if (path.empty()) return false;
  return answer_within(std::move(fs), clock, path, limit, [](platform::FileSystem& f, const std::string& p) {
           return is_file_path(f, p);
         }).value_or(false);
}

namespace {

constexpr std::chrono::milliseconds kProbeLimit{50};

PathProbe probe_answer(std::optional<bool> answer) {
  if (!answer) return PathProbe::Unknown;
  return *answer ? PathProbe::Present : PathProbe::Missing;
}

}  // namespace

PathProbe probe_path_present(std::shared_ptr<platform::FileSystem> fs, Clock& clock, std::string_view path) {
  if (path.empty()) return PathProbe::Missing;
  if (is_shell_namespace_path(path)) return PathProbe::Present;
  return probe_answer(answer_within(std::move(fs), clock, path, kProbeLimit,
                                    [](platform::FileSystem& f, const std::string& p) {
                                      return is_file_path(f, p) || is_folder_path(f, p);
                                    }));
}

PathProbe probe_path_exists(std::shared_ptr<platform::FileSystem> fs, Clock& clock, std::string_view path) {
  if (path.empty()) return PathProbe::Missing;
  return probe_answer(answer_within(std::move(fs), clock, path, kProbeLimit,
                                    [](platform::FileSystem& f, const std::string& p) { return is_folder_path(f, p); }));
}

}  // namespace vantrell
