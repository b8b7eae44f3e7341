#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/global_memory.h"
#include "platform/ole_drag_drop.h"

// Scripted drags for the simulated session: what the user does while the
// program's own drag runs, program windows that accept drops, and drags that
// other programs start over the program's windows.
namespace vantrell::platform::sim {

struct DragStep {
  enum class Kind {
    Move,     // the pointer moves to `point` (key state `key_state`)
    Release,  // the left button is released
    Escape,   // the user presses Escape
  };
  Kind kind = Kind::Move;
  Point point;
  std::uint32_t key_state = kMkLButton;
};

struct DragScript {
  std::vector<DragStep> steps;

  // Moves along the points, then releases the button (a drop where the last
  // point's target accepts).
  static DragScript move_and_release(std::vector<Point> points);
  // Moves along the points, then presses Escape.
  static DragScript move_and_escape(std::vector<Point> points);
};

// A window of a scripted program that accepts drops of the listed formats.
struct ProgramDropTarget {
  std::vector<std::uint32_t> formats;
  std::uint32_t effect = kDropEffectCopy;
};

// What a scripted drop target received.
struct ProgramDrop {
  std::map<std::uint32_t, std::vector<std::byte>> data;
  std::uint32_t effect = kDropEffectNone;
};

// A drag that a scripted program starts: the pointer follows `path` over the
// program's windows and, with `drop`, the button is released at the end.
// The session raises the drag-and-drop start and end window events around
// it, for `source` (the dragging program's window; may be 0).
struct ProgramDrag {
  Hwnd source = 0;
  std::vector<std::pair<std::uint32_t, std::vector<std::byte>>> formats;
  std::shared_ptr<DataObject> data;  // used instead of `formats` when set
  std::uint32_t allowed_effects = kDropEffectCopy | kDropEffectMove;
  std::uint32_t key_state = kMkLButton;
  std::vector<Point> path;
  bool drop = true;
};

struct ProgramDragResult {
  bool entered = false;   // some target was entered
  bool dropped = false;   // a target's drop was called
  std::uint32_t effect = kDropEffectNone;
  HResult hr = kSOk;      // what the last target call returned
};

// A data object over fixed formats; every `get_data` renders a fresh global
// block that the receiver releases.
class FixedDataObject final : public DataObject {
 public:
  FixedDataObject(std::shared_ptr<GlobalMemory> memory,
                  std::vector<std::pair<std::uint32_t, std::vector<std::byte>>> formats);
  HResult query_get_data(const FormatEtc* format) override;
  HResult get_data(const FormatEtc* format, StgMedium* medium) override;
  HResult enum_format_etc(std::uint32_t direction, std::vector<FormatEtc>* formats) override;

 private:
  const std::vector<std::byte>* find(std::uint32_t format) const;
  std::shared_ptr<GlobalMemory> memory_;
  std::vector<std::pair<std::uint32_t, std::vector<std::byte>>> formats_;
};

struct DragState {
  std::deque<DragScript> scripts;
  std::map<Hwnd, std::shared_ptr<DropTarget>> targets;
  std::map<Hwnd, std::uint32_t> target_threads;
  std::map<Hwnd, ProgramDropTarget> program_targets;
  std::map<Hwnd, std::vector<ProgramDrop>> program_drops;
  bool active = false;
  std::uint64_t next_token = 1;
};

}  // namespace vantrell::platform::sim
