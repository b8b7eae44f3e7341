#include "ui/history/history_icons.h"

#include <string>

namespace vantrell::ui {

namespace {

std::string icon(std::string_view body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\" fill=\"none\" stroke=\"black\" "
         "stroke-width=\"1.3\" stroke-linecap=\"round\" stroke-linejoin=\"round\">" +
         std::string(body) + "</svg>";
}

}  // namespace

std::shared_ptr<MapAssetSource> history_icon_assets() {
  auto assets = std::make_shared<MapAssetSource>();
  assets->add("clipboard.svg", icon("<rect x=\"3.5\" y=\"3\" width=\"9\" height=\"11\" rx=\"1.5\"/>"
                                    "<rect x=\"6\" y=\"1.8\" width=\"4\" height=\"2.4\" rx=\"0.8\"/>"
                                    "<path d=\"M6 8h4M6 10.5h3\"/>"));
  assets->add("star.svg", icon("<path d=\"M8 2.2l1.8 3.7 4 .6-2.9 2.8.7 4L8 11.4l-3.6 1.9.7-4L2.2 6.5l4-.6z\"/>"));
  assets->add("pin.svg", icon("<path d=\"M6 2.5h4l-.6 4 2.1 2.2H4.5l2.1-2.2zM8 8.7v4.8\"/>"));
  assets->add("pin-top.svg", icon("<path d=\"M3.5 2.5h9M8 5v8.5M5 8l3-3 3 3\"/>"));
  assets->add("collapse.svg", icon("<path d=\"M4 6.5l4 4 4-4\"/>"));
  assets->add("close.svg", icon("<path d=\"M4 4l8 8M12 4l-8 8\"/>"));
  assets->add("filter.svg", icon("<path d=\"M2.5 3.5h11l-4.3 5v4l-2.4 1.2V8.5z\"/>"));
  assets->add("arrow-up.svg", icon("<path d=\"M8 13V3.5M4 7.5l4-4 4 4\"/>"));
  assets->add("search.svg", icon("<circle cx=\"7\" cy=\"7\" r=\"4\"/><path d=\"M10 10l3.5 3.5\"/>"));
  return assets;
}

}  // namespace vantrell::ui
