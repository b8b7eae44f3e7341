#pragma once

// Everything a view needs: elements and styles, entities and contexts,
// windows and tasks, input, actions and key bindings, text input, the
// virtual list and animations.
#include "ui/framework/action.h"
#include "ui/framework/animation.h"
#include "ui/framework/app.h"
#include "ui/framework/color.h"
#include "ui/framework/elements.h"
#include "ui/framework/entity.h"
#include "ui/framework/grapheme.h"
#include "ui/framework/keymap.h"
#include "ui/framework/style.h"
#include "ui/framework/task.h"
#include "ui/framework/text_input.h"
#include "ui/framework/virtual_list.h"
#include "ui/framework/window.h"
