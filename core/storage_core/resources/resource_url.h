#pragma once

#include <string>
#include <string_view>

#include "core/base/error.h"

// The two questions the resource layer asks of URLs, answered by the WHATWG
// URL rules for the parts involved: the local path a file URL names, and
// whether an address is a remote page.
namespace vantrell {

// The local Windows path of a locator that begins with "file:" in any letter
// case: "file:" must be followed by "/" or "\", no piece between separators
// may be ".." and no encoded full stop ("%2e") may appear; the URL must parse,
// have no host other than "localhost", no query and no fragment; its
// percent-decoded segments must be valid text. Codes:
// "relative_file_url_refused", "resource_relative_traversal_refused",
// "invalid_resource_url", "network_resource_refused",
// "resource_path_encoding"; "invalid_resource_url" also for a locator that
// does not begin with "file:".
Result<std::string> file_url_to_local_path(std::string_view locator);

// Whether `url` parses as a URL whose scheme is http, https, ftp or ftps (in
// any letter case).
bool is_remote_page_url(std::string_view url);

}  // namespace vantrell
