#include "ui/content/history_file_access.h"

#include "platform/windows_path.h"

namespace vantrell::ui {

using platform::FileInfo;

bool attributes_safe(const FileInfo& info) { return !info.is_placeholder() && !info.is_name_surrogate(); }

bool same_file_facts(const FileInfo& a, const FileInfo& b) {
  return a.size == b.size && a.last_write_time == b.last_write_time && a.attributes == b.attributes;
}

AccessResult<FileInfo> info_by_path(platform::FileSystem& fs, std::string_view path) {
  auto info = fs.info(path, false);
  if (!info) return std::unexpected(AccessFailure{AccessFailure::Kind::Io, info.error().code});
  return *info;
}

namespace {

AccessResult<std::unique_ptr<platform::File>> open_checked(platform::FileSystem& fs, std::string_view path,
                                                           const FileInfo& by_path, std::uint32_t access,
                                                           std::uint32_t flags) {
  platform::OpenRequest request;
  request.path = std::string(path);
  request.access = access;
  request.share = platform::kFileShareRead;
  request.disposition = platform::Disposition::OpenExisting;
  request.flags_and_attributes = flags;
  auto file = fs.open(request);
  if (!file) return std::unexpected(AccessFailure{AccessFailure::Kind::Io, file.error().code});
  auto by_handle = (*file)->info();
  if (!by_handle) return std::unexpected(AccessFailure{AccessFailure::Kind::Io, by_handle.error().code});
  if (!attributes_safe(*by_handle)) return std::unexpected(AccessFailure{AccessFailure::Kind::Unsafe});
  if (!same_file_facts(by_path, *by_handle)) return std::unexpected(AccessFailure{AccessFailure::Kind::Changed});
  return std::move(*file);
}

}  // namespace

AccessResult<std::unique_ptr<platform::File>> open_guard_handle(platform::FileSystem& fs, std::string_view path,
                                                                const FileInfo& by_path) {
  return open_checked(fs, path, by_path, platform::kFileReadAttributes, kGuardFlags);
}

AccessResult<std::unique_ptr<platform::File>> open_checked_read(platform::FileSystem& fs, std::string_view path,
                                                                const FileInfo& by_path) {
  return open_checked(fs, path, by_path, platform::kGenericRead, kReadFlags);
}

std::vector<std::string> path_ancestors(std::string_view path) {
  auto parsed = platform::parse_windows_path(path);
  std::vector<std::string> out;
  if (!parsed.has_root && parsed.kind != platform::WindowsPathKind::Unc) return out;
  std::string current = platform::windows_path_prefix(parsed) + "\\";
  out.push_back(current);
  for (const auto& segment : parsed.segments) {
    if (segment.empty()) continue;
    if (!current.ends_with('\\')) current += '\\';
    current += segment;
    out.push_back(current);
  }
  return out;
}

platform::Win32Result<std::size_t> read_fully(platform::File& file, std::span<std::byte> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    auto got = file.read(buffer.subspan(done));
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    done += *got;
  }
  return done;
}

}  // namespace vantrell::ui
