#include "core/host_helpers/file_operations.h"

#include <algorithm>
#include <cctype>

#include "core/base/text.h"
#include "core/json/json_writer.h"
#include "core/menus/shell_places.h"
#include "core/model/file_url_path.h"
#include "platform/fs.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

std::unexpected<std::string> refuse(std::string_view message) { return std::unexpected(std::string(message)); }

bool is_device_path(std::string_view path) {
  if (path.starts_with("\\\\.\\")) return true;
  return path.starts_with("\\\\?\\") && text::starts_with_ascii_ci(path.substr(4), "GLOBALROOT");
}

// A drive with a root, a UNC path with server and share, or a verbatim path.
bool is_absolute_local(std::string_view path) {
  const platform::WindowsPath parsed = platform::parse_windows_path(path);
  switch (parsed.kind) {
    case platform::WindowsPathKind::Drive:
      return parsed.has_root;
    case platform::WindowsPathKind::Unc:
      return !parsed.server.empty() && !parsed.share.empty();
    default:
      return parsed.is_verbatim();
  }
}

// The system's text of a Win32 failure, as the HRESULT of that code.
std::string shell_error_text(std::uint32_t code) {
  return platform::hresult_error_text(platform::hresult_from_win32(code == 0 ? platform::kErrorGenFailure : code));
}

// COM for one Shell call; a thread already in another apartment mode is used
// as it is and not uninitialised.
class ComScope {
 public:
  explicit ComScope(platform::Shell& shell) : shell_(shell), result_(shell.co_initialize_apartment()) {}
  ~ComScope() {
    if (platform::hresult_succeeded(result_)) shell_.co_uninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool usable() const { return platform::hresult_succeeded(result_) || result_ == platform::kRpcEChangedMode; }
  std::string error_text() const { return platform::hresult_error_text(result_); }

 private:
  platform::Shell& shell_;
  platform::HResult result_;
};

bool metadata_readable(platform::FileSystem& fs, std::string_view path) { return fs.info(path, true).has_value(); }

// The file name of a path: the text after its last separator.
std::string_view file_name_of(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The extension after the last "." of the file name; none for a name whose
// only "." is its first character.
std::optional<std::string> extension_of(std::string_view path) {
  const std::string_view name = file_name_of(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return text::ascii_lower(name.substr(dot + 1));
}

// Scheme characters: a letter first, then letters, digits, "+", "-", ".".
bool is_url_scheme(std::string_view scheme) {
  if (scheme.empty() || std::isalpha(static_cast<unsigned char>(scheme.front())) == 0) return false;
  return std::ranges::all_of(scheme, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
  });
}

// Whether the text parses as a URL with a scheme of more than one letter
// that is not "file". Special schemes need a host after their slashes.
bool is_web_style_url(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  const std::string scheme = text::ascii_lower(text.substr(0, colon));
  if (!is_url_scheme(scheme) || scheme == "file") return false;
  static constexpr std::string_view kSpecial[] = {"http", "https", "ws", "wss", "ftp"};
  if (std::ranges::find(kSpecial, scheme) == std::end(kSpecial)) return true;
  std::string_view rest = text.substr(colon + 1);
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
  const std::size_t end = rest.find_first_of("/\\?#");
  const std::string_view host = rest.substr(0, end);
  return !host.empty() && host.find(' ') == std::string_view::npos;
}

}  // namespace

PathResult parse_local_path(platform::FileSystem& fs, std::string_view text) {
  std::string path(text::trim(text));
  if (path.empty()) return refuse(kEmptyPathMessage);
  if (text::starts_with_ascii_ci(path, "file:")) {
    auto converted = file_url_to_path(path);
    if (!converted) return refuse(kBadFileUrlMessage);
    path = std::move(*converted);
  }
  if (is_device_path(path)) return refuse(kDevicePathMessage);
  if (path.find('\0') != std::string::npos) return refuse(kNulPathMessage);
  auto full = fs.full_path(path);
  if (!full) return std::unexpected("路径无效：" + full.error().text());
  if (!is_absolute_local(path)) return refuse(kNotAbsoluteMessage);
  return std::move(*full);
}

PathResult resolve_open_target(platform::FileSystem& fs, std::string_view text) {
  const std::string_view trimmed = text::trim(text);
  if (trimmed.empty() || trimmed.find('\0') != std::string_view::npos) return refuse(kEmptyOpenTargetMessage);
  if (is_shell_namespace_path(trimmed)) return std::string(trimmed);
  if (is_web_style_url(trimmed)) return std::string(trimmed);
  auto path = parse_local_path(fs, trimmed);
  if (!path) return path;
  if (!metadata_readable(fs, *path)) return std::unexpected("路径不存在或无法访问：" + *path);
  return path;
}

PathResult validate_web_uri(std::string_view text) {
  const std::string_view trimmed = text::trim(text);
  if (trimmed.empty()) return refuse(kEmptyUriMessage);
  const std::size_t colon = trimmed.find(':');
  if (colon == std::string_view::npos) return refuse(kNotAbsoluteUriMessage);
  const std::string scheme = text::ascii_lower(trimmed.substr(0, colon));
  const std::string_view rest = trimmed.substr(colon + 1);
  if (scheme == "mailto") {
    if (rest.empty()) return refuse(kNotAbsoluteUriMessage);
    return "mailto:" + std::string(rest);
  }
  if (scheme == "http" || scheme == "https") {
    if (!rest.starts_with("//")) return refuse(kNotAbsoluteUriMessage);
    return std::string(trimmed);
  }
  return refuse(kUnsupportedSchemeMessage);
}

OperationResult shell_open(const DesktopIo& io, std::string_view target) {
  auto resolved = resolve_open_target(*io.desktop.fs, target);
  if (!resolved) return std::unexpected(std::move(resolved.error()));
  if (io.headless()) return {};
  platform::Shell& shell = *io.desktop.shell;
  ComScope com(shell);
  if (!com.usable()) return std::unexpected("无法初始化打开操作：" + com.error_text());
  platform::ShellExecuteRequest request;
  request.file = *resolved;
  request.show = platform::kSwShowNormal;
  request.mask = platform::kSeeMaskNoAsync | platform::kSeeMaskFlagNoUi;
  const platform::ShellExecuteResult result = shell.shell_execute(request);
  if (!result.succeeded()) {
    return std::unexpected("无法打开“" + *resolved + "”：" + shell_error_text(result.last_error));
  }
  return {};
}

OperationResult run_shell_verb(const DesktopIo& io, std::string_view path, std::string_view verb) {
  if (text::trim(path).empty() || text::trim(verb).empty()) return {};
  if (io.headless()) return {};
  auto checked = parse_local_path(*io.desktop.fs, path);
  if (!checked) return std::unexpected(std::move(checked.error()));
  platform::Shell& shell = *io.desktop.shell;
  ComScope com(shell);
  if (!com.usable()) return std::unexpected("无法初始化文件操作“" + std::string(verb) + "”：" + com.error_text());
  platform::ShellExecuteRequest request;
  request.verb = std::string(verb);
  request.file = *checked;
  request.show = platform::kSwShow;
  request.mask = platform::kSeeMaskInvokeIdList | platform::kSeeMaskNoAsync | platform::kSeeMaskFlagNoUi;
  const platform::ShellExecuteResult result = shell.shell_execute(request);
  if (!result.succeeded()) {
    return std::unexpected("无法执行文件操作“" + std::string(verb) + "”（" + *checked +
                           "）：" + shell_error_text(result.last_error));
  }
  return {};
}

OperationResult delete_to_recycle_bin(const DesktopIo& io, std::string_view path) {
  if (text::trim(path).empty()) return {};
  if (io.headless()) return {};
  auto checked = parse_local_path(*io.desktop.fs, path);
  if (!checked) return std::unexpected(std::move(checked.error()));
  if (!metadata_readable(*io.desktop.fs, *checked)) return {};
  platform::FileOperationRequest request;
  request.operation = platform::kFoDelete;
  request.sources = {*checked};
  request.flags = platform::kFofAllowUndo | platform::kFofNoConfirmation;
  const std::int32_t result = io.desktop.shell->file_operation(request);
  if (result != 0) return std::unexpected("无法删除到回收站（" + std::to_string(result) + "）");
  return {};
}

OperationResult move_into_folder(const DesktopIo& io, std::string_view path, std::string_view folder) {
  platform::FileSystem& fs = *io.desktop.fs;
  auto source = parse_local_path(fs, path);
  if (!source) return std::unexpected(std::move(source.error()));
  auto destination_folder = parse_local_path(fs, folder);
  if (!destination_folder) return std::unexpected(std::move(destination_folder.error()));
  const platform::WindowsPath parsed = platform::parse_windows_path(*source);
  if (parsed.segments.empty() || parsed.segments.back() == ".." || parsed.segments.back() == ".") {
    return refuse(kNoFileNameMessage);
  }
  std::string destination = *destination_folder;
  if (!destination.ends_with('\\')) destination += '\\';
  destination += parsed.segments.back();
  if (io.headless()) return {};
  if (auto moved = fs.move(*source, destination, platform::kMoveFileReplaceExisting); !moved) {
    return std::unexpected("移动失败：" + moved.error().text());
  }
  return {};
}

OperationResult open_with_program(const DesktopIo& io, std::string_view program, std::string_view path) {
  platform::FileSystem& fs = *io.desktop.fs;
  auto checked_program = parse_local_path(fs, program);
  if (!checked_program) return std::unexpected(std::move(checked_program.error()));
  const auto program_info = fs.info(*checked_program, true);
  if (!program_info || program_info->is_directory()) {
    return std::unexpected("程序不存在或无法访问：" + *checked_program);
  }
  auto checked_path = parse_local_path(fs, path);
  if (!checked_path) return std::unexpected(std::move(checked_path.error()));
  if (!metadata_readable(fs, *checked_path)) return std::unexpected("路径不存在或无法访问：" + *checked_path);
  if (io.headless()) return {};
  platform::SpawnRequest request;
  request.program = *checked_program;
  request.arguments = {*checked_path};
  request.no_window = false;
  if (auto started = io.desktop.processes->spawn(request); !started) {
    return std::unexpected("无法使用“" + *checked_program + "”打开“" + *checked_path + "”：" + started.error().text());
  }
  return {};
}

std::string quoted_path_text(std::string_view path) { return json::json_quote_string(path); }

json::Value path_status_json(platform::FileSystem& fs, std::string_view text) {
  const auto checked = parse_local_path(fs, text);
  json::Object reply;
  reply.push_back("ok", json::Value(checked.has_value()));
  reply.push_back("exists", json::Value(checked.has_value() && metadata_readable(fs, *checked)));
  return json::Value(std::move(reply));
}

std::optional<std::string> previewable_image_path(platform::FileSystem& fs, std::string_view text) {
  auto checked = parse_local_path(fs, text);
  if (!checked) return std::nullopt;
  const auto info = fs.info(*checked, true);
  if (!info || info->is_directory()) return std::nullopt;
  if (!has_image_extension(*checked)) return std::nullopt;
  if (info->size < 1 || info->size > kMaxReferencedImageBytes) return std::nullopt;
  return std::move(*checked);
}

std::string_view image_mime_for_path(std::string_view path) {
  const auto extension = extension_of(path);
  if (!extension) return "application/octet-stream";
  if (*extension == "png") return "image/png";
  if (*extension == "jpg" || *extension == "jpeg") return "image/jpeg";
  if (*extension == "gif") return "image/gif";
  if (*extension == "bmp") return "image/bmp";
  if (*extension == "webp") return "image/webp";
  return "application/octet-stream";
}

bool has_image_extension(std::string_view path) { return image_mime_for_path(path) != "application/octet-stream"; }

}  // namespace vantrell
