#pragma once

#include <string_view>

#include "core/host/host.h"

// One use of a pasted history item or favourite, counted in the store's
// usage rows. A store that refuses the write leaves the paste successful:
// its error is dropped.
namespace vantrell {

void record_clip_usage(const Host& host, std::string_view item_id);
void record_favor_usage(const Host& host, std::string_view favor_id);

}  // namespace vantrell
