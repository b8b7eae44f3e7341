#include "ui/native/native_thread_state.h"

namespace vantrell::ui {

NativeThreadState& native_thread_state() {
  thread_local NativeThreadState state;
  return state;
}

}  // namespace vantrell::ui
