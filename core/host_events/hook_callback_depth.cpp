#include "core/host_events/hook_callback_depth.h"

namespace vantrell {

namespace {
thread_local int t_depth = 0;
}  // namespace

int hook_callback_depth() { return t_depth; }
HookCallbackScope::HookCallbackScope() { ++t_depth; }
HookCallbackScope::~HookCallbackScope() { --t_depth; }

}  // namespace vantrell
