#pragma once

#include <functional>
#include <string_view>

#include "core/host/host.h"

// The one gate through which the host opens files, folders and URIs outside
// the program: the side-effect guard first, then the caller's last check,
// then an installed opener or the shell.
namespace vantrell {

using BeforeOpenCheck = std::function<TextResult()>;

TextResult open_external_target(const Host& host, std::string_view target, const BeforeOpenCheck& before_open = {});

// Installs (or, with an empty function, removes) the replacement opener.
void set_external_opener(const Host& host, std::function<TextResult(std::string_view target)> opener);

}  // namespace vantrell
