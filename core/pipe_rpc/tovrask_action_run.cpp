#include "core/pipe_rpc/tovrask_action_run.h"

#include <fmt/format.h>

#include "core/records/tovrask_action_run_uri.h"

namespace vantrell {

Result<std::string> run_action_by_uri(platform::Shell& shell, bool headless, std::string_view id,
                                      std::string_view parameter) {
  auto uri = action_run_uri(id, parameter);
  if (!uri) return fail(Error::other("未设置 Tovrask 动作 ID。"));
  if (headless) return *uri;
  platform::ShellExecuteRequest request;
  request.verb = "open";
  request.file = *uri;
  const platform::ShellExecuteResult result = shell.shell_execute(request);
  if (!result.succeeded()) {
    const std::uint32_t code =
        result.last_error != 0 ? result.last_error : static_cast<std::uint32_t>(result.instance);
    return fail(Error::other(fmt::format("无法打开“{}”：{}", *uri, platform::win32_error_text(code))));
  }
  return *uri;
}

}  // namespace vantrell
