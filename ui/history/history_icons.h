#pragma once

#include <memory>

#include "ui/framework/asset_source.h"

// The icon files the history window's title bar and list name through the
// design tokens' icon map ("clipboard.svg", "close.svg", …): 16 × 16 line
// drawings, drawn as masks in the element's text colour.
namespace vantrell::ui {

std::shared_ptr<MapAssetSource> history_icon_assets();

}  // namespace vantrell::ui
