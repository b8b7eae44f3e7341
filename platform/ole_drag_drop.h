#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/desktop_types.h"
#include "platform/win32_error.h"

// OLE drag and drop: data objects, drop sources and drop targets, the
// per-window drop target registration and the modal drag loop. Objects are
// shared between the program and the system; a data object's identity is its
// `shared_ptr` address.
namespace vantrell::platform {

// Result codes beyond the common ones of win32_error.h.
inline constexpr HResult kEAbort = static_cast<HResult>(0x80004004u);
inline constexpr HResult kEUnexpected = static_cast<HResult>(0x8000FFFFu);
inline constexpr HResult kDvEFormatEtc = static_cast<HResult>(0x80040064u);
inline constexpr HResult kDvELindex = static_cast<HResult>(0x80040068u);
inline constexpr HResult kDvETymed = static_cast<HResult>(0x80040069u);
inline constexpr HResult kDvEDvAspect = static_cast<HResult>(0x8004006Bu);
inline constexpr HResult kDragDropSDrop = 0x00040100;
inline constexpr HResult kDragDropSCancel = 0x00040101;
inline constexpr HResult kDragDropSUseDefaultCursors = 0x00040102;
inline constexpr HResult kDragDropENotRegistered = static_cast<HResult>(0x80040100u);
inline constexpr HResult kDragDropEAlreadyRegistered = static_cast<HResult>(0x80040101u);
inline constexpr HResult kDragDropEInvalidHwnd = static_cast<HResult>(0x80040102u);

// Drop effects.
inline constexpr std::uint32_t kDropEffectNone = 0;
inline constexpr std::uint32_t kDropEffectCopy = 1;
inline constexpr std::uint32_t kDropEffectMove = 2;
inline constexpr std::uint32_t kDropEffectLink = 4;

// Storage media and aspects.
inline constexpr std::uint32_t kTymedHglobal = 1;
inline constexpr std::uint32_t kTymedFile = 2;
inline constexpr std::uint32_t kTymedIstream = 4;
inline constexpr std::uint32_t kTymedGdi = 16;
inline constexpr std::uint32_t kDvAspectContent = 1;
inline constexpr std::uint32_t kDataDirGet = 1;
inline constexpr std::uint32_t kDataDirSet = 2;

// Key state bits of drag calls: left button (1), right button (2), Shift (4),
// Ctrl (8).
inline constexpr std::uint32_t kMkLButton = 0x0001;
inline constexpr std::uint32_t kMkRButton = 0x0002;
inline constexpr std::uint32_t kMkShift = 0x0004;
inline constexpr std::uint32_t kMkControl = 0x0008;

// The window property that holds a window's registered drop target.
inline constexpr const char* kOleDropTargetProperty = "OleDropTargetInterface";

struct FormatEtc {
  std::uint32_t format = 0;
  std::uint32_t aspect = kDvAspectContent;
  std::int32_t index = -1;
  std::uint32_t tymed = kTymedHglobal;
};

// A data transfer: a global memory block (`kTymedHglobal`) or a bitmap
// (`kTymedGdi`). With `release_by_receiver` the receiver frees it with
// `release_stg_medium`.
struct StgMedium {
  std::uint32_t tymed = 0;
  std::uint64_t handle = 0;
  bool release_by_receiver = true;
};

class DataObject {
 public:
  virtual ~DataObject() = default;
  virtual HResult query_get_data(const FormatEtc* format) = 0;
  virtual HResult get_data(const FormatEtc* format, StgMedium* medium) = 0;
  // The offered formats for `kDataDirGet`; `kENotImpl` for other directions.
  virtual HResult enum_format_etc(std::uint32_t direction, std::vector<FormatEtc>* formats) = 0;
};

class DropSource {
 public:
  virtual ~DropSource() = default;
  // `kSOk` to go on, `kDragDropSDrop` to drop, `kDragDropSCancel` to cancel.
  virtual HResult query_continue_drag(bool escape_pressed, std::uint32_t key_state) = 0;
  virtual HResult give_feedback(std::uint32_t effect) = 0;
};

class DropTarget {
 public:
  virtual ~DropTarget() = default;
  // `effect` enters as the effects the source allows and leaves as the one
  // the target would perform.
  virtual HResult drag_enter(const std::shared_ptr<DataObject>& data, std::uint32_t key_state, Point point,
                                  std::uint32_t* effect) = 0;
  virtual HResult drag_over(std::uint32_t key_state, Point point, std::uint32_t* effect) = 0;
  virtual HResult drag_leave() = 0;
  virtual HResult drop(const std::shared_ptr<DataObject>& data, std::uint32_t key_state, Point point,
                            std::uint32_t* effect) = 0;
};

struct DragResult {
  HResult hr = kEFail;
  std::uint32_t effect = kDropEffectNone;
};

class OleDragDrop {
 public:
  virtual ~OleDragDrop() = default;

  // Per thread: `kSOk` the first time, `kSFalse` when already initialised;
  // every success is balanced by one `ole_uninitialize`.
  virtual HResult ole_initialize() = 0;
  virtual void ole_uninitialize() = 0;

  // The window's thread must have initialised OLE. Sets the window property
  // `kOleDropTargetProperty`.
  virtual HResult register_drag_drop(Hwnd window, std::shared_ptr<DropTarget> target) = 0;
  virtual HResult revoke_drag_drop(Hwnd window) = 0;
  // The registered target of a window, or null.
  virtual std::shared_ptr<DropTarget> registered_drop_target(Hwnd window) = 0;

  // The modal drag loop on the calling thread: returns `kDragDropSDrop` with
  // the target's effect, `kDragDropSCancel`, or an error.
  virtual DragResult do_drag_drop(std::shared_ptr<DataObject> data, std::shared_ptr<DropSource> source,
                                  std::uint32_t allowed_effects) = 0;
  // Frees what a medium holds when the receiver owns it.
  virtual void release_stg_medium(StgMedium& medium) = 0;
};

}  // namespace vantrell::platform
