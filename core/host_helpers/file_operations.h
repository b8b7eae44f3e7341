#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/clipboard_formats/desktop_io.h"
#include "core/json/json_value.h"

// Opening, moving and deleting things on the user's behalf, and checking the
// paths and links the program is handed. Every answer is a value or one of
// the fixed user messages below. In headless mode the operations that touch
// the desktop report success without acting (the verb and the recycle bin
// before their checks, the others after them, so bad input still gets its
// message). Nothing here goes through a command interpreter.
namespace vantrell {

using PathResult = std::expected<std::string, std::string>;
using OperationResult = std::expected<void, std::string>;

inline constexpr std::string_view kEmptyPathMessage = "路径不能为空。";
inline constexpr std::string_view kBadFileUrlMessage = "file: 链接格式无效或不是本地文件 URL。";
inline constexpr std::string_view kDevicePathMessage = "不允许打开此类系统设备路径。";
inline constexpr std::string_view kNulPathMessage = "路径无效：包含空字符。";
inline constexpr std::string_view kNotAbsoluteMessage = "需要绝对路径（例如 D:\\folder\\file.txt）。";
inline constexpr std::string_view kEmptyOpenTargetMessage = "打开目标为空或包含无效字符。";
inline constexpr std::string_view kNoFileNameMessage = "无法解析文件名。";
inline constexpr std::string_view kEmptyUriMessage = "URI 不能为空。";
inline constexpr std::string_view kUnsupportedSchemeMessage = "仅支持 mailto、http、https 协议。";
inline constexpr std::string_view kNotAbsoluteUriMessage = "需要绝对 URI（例如 mailto:someone@example.com）。";

// Referenced images may hold 1 byte to 50 MiB.
inline constexpr std::uint64_t kMaxReferencedImageBytes = 52'428'800;

// A trimmed path or "file:" link made an absolute local path, as the
// system's full-path function resolves it (verbatim paths kept as they are).
PathResult parse_local_path(platform::FileSystem& fs, std::string_view text);

// What the shell should open: a shell location or a web link unchanged, else
// a checked local path that exists.
PathResult resolve_open_target(platform::FileSystem& fs, std::string_view text);

// A mailto, http or https link to open (the scheme of mailto in lower case).
PathResult validate_web_uri(std::string_view text);

// Opens a target with its default handler.
OperationResult shell_open(const DesktopIo& io, std::string_view target);
// Runs a shell verb ("cut", "openas", "properties") on a path.
OperationResult run_shell_verb(const DesktopIo& io, std::string_view path, std::string_view verb);
// Moves a path to the recycle bin; a path that does not exist is success.
OperationResult delete_to_recycle_bin(const DesktopIo& io, std::string_view path);
// Moves a path into a folder, replacing an entry of the same name there.
OperationResult move_into_folder(const DesktopIo& io, std::string_view path, std::string_view folder);
// Starts a program with the path as its one argument.
OperationResult open_with_program(const DesktopIo& io, std::string_view program, std::string_view path);

// The path as a JSON string literal (every backslash doubled).
std::string quoted_path_text(std::string_view path);

// {"ok", "exists"}: whether the path checks, and whether it exists.
json::Value path_status_json(platform::FileSystem& fs, std::string_view text);

// The checked path of an existing image file (png, jpg, jpeg, gif, bmp,
// webp) of 1 byte to 50 MiB; none otherwise.
std::optional<std::string> previewable_image_path(platform::FileSystem& fs, std::string_view text);

// The MIME type of a path by its extension; "application/octet-stream" for
// anything but the six image types.
std::string_view image_mime_for_path(std::string_view path);
// The extension after the last "." of the file name, when it is one of the
// six image types.
bool has_image_extension(std::string_view path);

}  // namespace vantrell
