#pragma once

#include "core/host/host.h"
#include "core/paste/host/paste_road.h"
#include "core/records/clip_config.h"

// The paste options of one paste, taken from the history configuration.
namespace vantrell::search {

// The Shift+Insert programs, a delay of at least 50 ms (a configured value
// below 50, negative ones included, gives 50), new line, standard and
// plain-text paste; no target.
PasteRequest paste_options_from_config(const ClipConfigDto& clip);
// The same from the host's configuration, read under the host lock.
PasteRequest paste_options_snapshot(const Host& host);

}  // namespace vantrell::search
