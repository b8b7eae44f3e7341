#pragma once

// Everything a view needs: elements and styles, entities and contexts,
// windows and tasks.
#include "ui/framework/app.h"
#include "ui/framework/color.h"
#include "ui/framework/elements.h"
#include "ui/framework/entity.h"
#include "ui/framework/style.h"
#include "ui/framework/task.h"
#include "ui/framework/window.h"
