#include "platform/sim/sim_drag.h"

#include <cstring>

namespace vantrell::platform::sim {

DragScript DragScript::move_and_release(std::vector<Point> points) {
  DragScript s;
  for (Point p : points) s.steps.push_back(DragStep{DragStep::Kind::Move, p, kMkLButton});
  s.steps.push_back(DragStep{DragStep::Kind::Release, points.empty() ? Point{} : points.back(), 0});
  return s;
}

DragScript DragScript::move_and_escape(std::vector<Point> points) {
  DragScript s;
  for (Point p : points) s.steps.push_back(DragStep{DragStep::Kind::Move, p, kMkLButton});
  s.steps.push_back(DragStep{DragStep::Kind::Escape, points.empty() ? Point{} : points.back(), kMkLButton});
  return s;
}

FixedDataObject::FixedDataObject(std::shared_ptr<GlobalMemory> memory,
                                 std::vector<std::pair<std::uint32_t, std::vector<std::byte>>> formats)
    : memory_(std::move(memory)), formats_(std::move(formats)) {}

const std::vector<std::byte>* FixedDataObject::find(std::uint32_t format) const {
  for (const auto& [f, bytes] : formats_) {
    if (f == format) return &bytes;
  }
  return nullptr;
}

HResult FixedDataObject::query_get_data(const FormatEtc* format) {
  if (format == nullptr) return kEInvalidArg;
  if (format->aspect != kDvAspectContent) return kDvEDvAspect;
  if (format->index != -1) return kDvELindex;
  if ((format->tymed & kTymedHglobal) == 0) return kDvETymed;
  return find(format->format) == nullptr ? kDvEFormatEtc : kSOk;
}

HResult FixedDataObject::get_data(const FormatEtc* format, StgMedium* medium) {
  if (medium == nullptr) return kEInvalidArg;
  const HResult check = query_get_data(format);
  if (check != kSOk) return check;
  const std::vector<std::byte>& bytes = *find(format->format);
  const GlobalHandle h = memory_->global_alloc(kGmemMoveable | kGmemZeroInit, bytes.size());
  if (h == 0) return kEOutOfMemory;
  if (!bytes.empty()) {
    std::byte* p = memory_->global_lock(h);
    if (p == nullptr) {
      memory_->global_free(h);
      return kEOutOfMemory;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    memory_->global_unlock(h);
  }
  *medium = StgMedium{kTymedHglobal, h, true};
  return kSOk;
}

HResult FixedDataObject::enum_format_etc(std::uint32_t direction, std::vector<FormatEtc>* formats) {
  if (direction != kDataDirGet) return kENotImpl;
  if (formats == nullptr) return kEInvalidArg;
  formats->clear();
  for (const auto& [f, bytes] : formats_) formats->push_back(FormatEtc{f, kDvAspectContent, -1, kTymedHglobal});
  return kSOk;
}

}  // namespace vantrell::platform::sim
