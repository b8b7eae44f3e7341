#pragma once

#include "core/host/host_registrations.h"
#include "core/records/clip_config.h"
#include "core/paste/host/paste_road.h"

// What the launcher box adds to the host under construction: its part of
// the host state with the host's own effects, and the session-less pickers
// "clip.ui.pickFiles" and "clip.ui.pickDirectories".
namespace vantrell::search {

// Paste options of one paste from the history configuration: the
// Shift+Insert programs, a delay of at least 50 ms, new line, standard and
// plain-text paste.
PasteRequest paste_options_from_config(const ClipConfigDto& clip);
// The same from the host's configuration, under the host lock.
PasteRequest paste_options_snapshot(const Host& host);

void register_launcher_host(HostRegistrations& registrations);

}  // namespace vantrell::search
