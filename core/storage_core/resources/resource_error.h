#pragma once

#include <string>
#include <string_view>

#include "core/base/error.h"
#include "platform/win32_error.h"

// The resource layer answers every refusal and failure with one short code
// word ("resource_missing"). Codes are data compared by callers, not messages
// for the user; they travel as the message of a core-storage error, which is
// also the form the history store hands on.
namespace vantrell::resource_code {

// Locator bases and locators.
inline constexpr std::string_view kUnsupportedLocatorBase = "unsupported_resource_locator_base";
inline constexpr std::string_view kInvalidLocator = "invalid_resource_locator";
inline constexpr std::string_view kRelativeFileUrlRefused = "relative_file_url_refused";
inline constexpr std::string_view kRelativeTraversalRefused = "resource_relative_traversal_refused";
inline constexpr std::string_view kInvalidUrl = "invalid_resource_url";
inline constexpr std::string_view kNetworkResourceRefused = "network_resource_refused";
inline constexpr std::string_view kPathEncoding = "resource_path_encoding";
inline constexpr std::string_view kUnmappedExternal = "unmapped_external_resource";
inline constexpr std::string_view kAbsoluteResourceRequired = "absolute_resource_required";
inline constexpr std::string_view kOutsideSelectedRoot = "resource_outside_selected_root";

// Paths and components.
inline constexpr std::string_view kAbsolutePathRequired = "absolute_resource_path_required";
inline constexpr std::string_view kNetworkOrDeviceRefused = "network_or_device_resource_refused";
inline constexpr std::string_view kTraversalOrDeviceRefused = "resource_traversal_or_device_refused";
inline constexpr std::string_view kInvalidPathComponent = "invalid_resource_path_component";
inline constexpr std::string_view kDeviceNameRefused = "resource_device_name_refused";
inline constexpr std::string_view kEmptyPath = "empty_resource_path";
inline constexpr std::string_view kFilenameRequired = "resource_filename_required";
inline constexpr std::string_view kCloudRefused = "cloud_resource_refused";

// The file system.
inline constexpr std::string_view kLinkRefused = "resource_link_refused";
inline constexpr std::string_view kLinkOrPlaceholderRefused = "resource_link_or_placeholder_refused";
inline constexpr std::string_view kAncestorNotDirectory = "resource_ancestor_not_directory";
inline constexpr std::string_view kMissing = "resource_missing";
inline constexpr std::string_view kNotRegularFile = "resource_not_regular_file";
inline constexpr std::string_view kOpenedPathChanged = "resource_opened_path_changed";
inline constexpr std::string_view kIoPrefix = "resource_io_";

// Staging.
inline constexpr std::string_view kSizeLimit = "resource_size_limit";
inline constexpr std::string_view kSizeOverflow = "resource_size_overflow";
inline constexpr std::string_view kCopyVerificationFailed = "resource_copy_verification_failed";
inline constexpr std::string_view kSourceChanged = "resource_source_changed";
inline constexpr std::string_view kEmptyDirectory = "empty_resource_directory";
inline constexpr std::string_view kDestinationDirectoryChanged = "resource_destination_directory_changed";
inline constexpr std::string_view kDestinationNotDirectory = "resource_destination_not_directory";
inline constexpr std::string_view kStageFilenameMissing = "resource_stage_filename_missing";
inline constexpr std::string_view kNameCollisionLimit = "resource_name_collision_limit";

// Records.
inline constexpr std::string_view kInvalidImOutputDocument = "invalid_im_output_document";
inline constexpr std::string_view kInvalidImOutputPath = "invalid_im_output_path";

// Resource contexts.
inline constexpr std::string_view kRootMissing = "resource_root_missing";
inline constexpr std::string_view kRootNotDirectory = "resource_root_not_directory";
inline constexpr std::string_view kAliasDeviceRefused = "resource_alias_device_refused";
inline constexpr std::string_view kAliasVolumeRootRefused = "resource_alias_volume_root_refused";
inline constexpr std::string_view kAliasOverlap = "resource_alias_overlap";
inline constexpr std::string_view kContextSizeLimit = "resource_context_size_limit";
inline constexpr std::string_view kInvalidContext = "invalid_resource_context";
inline constexpr std::string_view kInvalidContextAliases = "invalid_resource_context_aliases";
inline constexpr std::string_view kInvalidContextAlias = "invalid_resource_context_alias";

}  // namespace vantrell::resource_code

namespace vantrell {

// The error that carries a code word.
inline Error resource_error(std::string_view code) { return Error::core_storage(std::string(code)); }
inline std::unexpected<Error> resource_fail(std::string_view code) { return fail(resource_error(code)); }

// Whether an error carries this code word.
inline bool is_resource_code(const Error& error, std::string_view code) {
  return error.kind == ErrorKind::CoreStorage && error.message == code;
}

// "resource_io_" followed by the kind name of an operating-system failure
// ("resource_io_NotFound", "resource_io_PermissionDenied"); a code without a
// kind is "Uncategorized".
std::string io_error_code(const platform::Win32Error& error);
inline std::unexpected<Error> io_fail(const platform::Win32Error& error) { return fail(resource_error(io_error_code(error))); }

// The two kinds the layer's own logic depends on.
bool is_not_found_error(const platform::Win32Error& error);
bool is_already_exists_error(const platform::Win32Error& error);

}  // namespace vantrell
