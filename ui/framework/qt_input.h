#pragma once

#include <optional>

#include "ui/framework/input_event.h"

class QEvent;
class QKeyEvent;
class QInputMethodEvent;
class QInputMethodQueryEvent;

// Qt's keyboard, pointer and input-method events in the framework's terms.
// Texts become UTF-8 here; only the range positions stay in UTF-16, as the
// text-input interface counts them.
namespace vantrell::ui {

class Window;

// None for keys that are modifiers alone or that have no name.
std::optional<Keystroke> keystroke_from_qt(const QKeyEvent& event);
// Key presses and releases, pointer presses, releases and moves, wheel
// turns; none for other events.
std::optional<InputEvent> input_event_from_qt(const QEvent& event);

// Hands a composition update or commit to the window's focused text field;
// false when no field has the focus.
bool dispatch_input_method_event(Window& window, const QInputMethodEvent& event);
// Answers where the caret is and whether text input is possible.
void answer_input_method_query(Window& window, QInputMethodQueryEvent& query);

// Any of the above; true when the window took the event.
bool dispatch_qt_event(Window& window, QEvent& event);

}  // namespace vantrell::ui
