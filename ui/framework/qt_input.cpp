#include "ui/framework/qt_input.h"

#include <fmt/format.h>

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "ui/framework/text_input.h"
#include "ui/framework/window.h"

namespace vantrell::ui {

namespace {

std::string named_key(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return "enter";
    case Qt::Key_Escape:
      return "escape";
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return "tab";
    case Qt::Key_Backspace:
      return "backspace";
    case Qt::Key_Delete:
      return "delete";
    case Qt::Key_Insert:
      return "insert";
    case Qt::Key_Home:
      return "home";
    case Qt::Key_End:
      return "end";
    case Qt::Key_PageUp:
      return "pageup";
    case Qt::Key_PageDown:
      return "pagedown";
    case Qt::Key_Left:
      return "left";
    case Qt::Key_Right:
      return "right";
    case Qt::Key_Up:
      return "up";
    case Qt::Key_Down:
      return "down";
    case Qt::Key_Space:
      return "space";
    case Qt::Key_Menu:
      return "menu";
    case Qt::Key_Pause:
      return "pause";
    case Qt::Key_Print:
      return "print";
    case Qt::Key_CapsLock:
      return "capslock";
    case Qt::Key_NumLock:
      return "numlock";
    case Qt::Key_ScrollLock:
      return "scrolllock";
    case Qt::Key_Clear:
      return "clear";
    default:
      break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return fmt::format("f{}", key - Qt::Key_F1 + 1);
  return {};
}

Modifiers modifiers_from_qt(Qt::KeyboardModifiers m) {
  Modifiers out;
  out.control = m.testFlag(Qt::ControlModifier);
  out.alt = m.testFlag(Qt::AltModifier);
  out.shift = m.testFlag(Qt::ShiftModifier);
  out.platform = m.testFlag(Qt::MetaModifier);
  return out;
}

std::optional<MouseButton> button_from_qt(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    case Qt::BackButton:
      return MouseButton::Back;
    case Qt::ForwardButton:
      return MouseButton::Forward;
    default:
      return std::nullopt;
  }
}

// The typed text without control characters.
std::string typed_text(const QString& text) {
  QString kept;
  for (QChar c : text) {
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) kept.append(c);
  }
  return kept.toStdString();
}

}  // namespace

std::optional<Keystroke> keystroke_from_qt(const QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
      key == Qt::Key_AltGr || key == 0 || key == Qt::Key_unknown) {
    return std::nullopt;
  }
  Keystroke k;
  k.modifiers = modifiers_from_qt(event.modifiers());
  k.key = named_key(key);
  if (k.key.empty()) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
      k.key = std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
    } else if (key > 0x20 && key < 0x110000) {
      const char32_t code = static_cast<char32_t>(key);
      k.key = QString::fromUcs4(&code, 1).toLower().toStdString();
    }
  }
  if (!is_known_key_name(k.key)) return std::nullopt;
  if (k.key != "enter" && k.key != "tab" && k.key != "escape" && k.key != "backspace")
    k.key_char = typed_text(event.text());
  return k;
}

std::optional<InputEvent> input_event_from_qt(const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress: {
      const auto& e = static_cast<const QKeyEvent&>(event);
      auto k = keystroke_from_qt(e);
      if (!k) return std::nullopt;
      return KeyDownEvent{std::move(*k), e.isAutoRepeat()};
    }
    case QEvent::KeyRelease: {
      const auto& e = static_cast<const QKeyEvent&>(event);
      if (e.isAutoRepeat()) return std::nullopt;
      auto k = keystroke_from_qt(e);
      if (!k) return std::nullopt;
      return KeyUpEvent{std::move(*k)};
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const auto& e = static_cast<const QMouseEvent&>(event);
      auto button = button_from_qt(e.button());
      if (!button) return std::nullopt;
      QPointF p = e.position();
      // The window counts presses itself.
      return MouseDownEvent{
          *button, {static_cast<float>(p.x()), static_cast<float>(p.y())}, modifiers_from_qt(e.modifiers()), 0};
    }
    case QEvent::MouseButtonRelease: {
      const auto& e = static_cast<const QMouseEvent&>(event);
      auto button = button_from_qt(e.button());
      if (!button) return std::nullopt;
      QPointF p = e.position();
      return MouseUpEvent{
          *button, {static_cast<float>(p.x()), static_cast<float>(p.y())}, modifiers_from_qt(e.modifiers()), 0};
    }
    case QEvent::MouseMove: {
      const auto& e = static_cast<const QMouseEvent&>(event);
      QPointF p = e.position();
      std::optional<MouseButton> held;
      if (e.buttons().testFlag(Qt::LeftButton)) {
        held = MouseButton::Left;
      } else if (e.buttons().testFlag(Qt::RightButton)) {
        held = MouseButton::Right;
      } else if (e.buttons().testFlag(Qt::MiddleButton)) {
        held = MouseButton::Middle;
      }
      return MouseMoveEvent{
          {static_cast<float>(p.x()), static_cast<float>(p.y())}, held, modifiers_from_qt(e.modifiers())};
    }
    case QEvent::Wheel: {
      const auto& e = static_cast<const QWheelEvent&>(event);
      QPointF p = e.position();
      ScrollDelta delta;
      if (!e.pixelDelta().isNull()) {
        delta = ScrollDelta::pixels(static_cast<float>(e.pixelDelta().x()), static_cast<float>(e.pixelDelta().y()));
      } else {
        // One notch is 120 eighths of a degree.
        delta = ScrollDelta::lines(static_cast<float>(e.angleDelta().x()) / 120.0f,
                                   static_cast<float>(e.angleDelta().y()) / 120.0f);
      }
      return ScrollWheelEvent{
          {static_cast<float>(p.x()), static_cast<float>(p.y())}, delta, modifiers_from_qt(e.modifiers())};
    }
    default:
      return std::nullopt;
  }
}

bool dispatch_input_method_event(Window& window, const QInputMethodEvent& event) {
  std::shared_ptr<InputHandler> handler = window.input_handler();
  if (!handler) return false;
  window.app().update([&](App& app) {
    const std::optional<Utf16Range> marked = handler->marked_text_range(window, app);
    // A replacement range is given relative to the caret (the start of the
    // composition while composing).
    std::optional<Utf16Range> range;
    if (event.replacementLength() > 0) {
      std::size_t base = 0;
      if (marked) {
        base = marked->start;
      } else if (auto selected = handler->selected_text_range(window, app)) {
        base = selected->reversed ? selected->range.start : selected->range.end;
      }
      const auto start = static_cast<std::ptrdiff_t>(base) + event.replacementStart();
      const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
      range = Utf16Range{from, from + static_cast<std::size_t>(event.replacementLength())};
    }
    const QString& commit = event.commitString();
    const QString& preedit = event.preeditString();
    if (!commit.isEmpty()) {
      handler->replace_text_in_range(range, commit.toStdString(), window, app);
      range.reset();
    } else if (preedit.isEmpty() && marked) {
      // The composition was abandoned.
      handler->replace_text_in_range(range, "", window, app);
      return;
    }
    if (preedit.isEmpty()) return;
    std::optional<Utf16Range> selected;
    for (const QInputMethodEvent::Attribute& a : event.attributes()) {
      if (a.type == QInputMethodEvent::Cursor && a.start >= 0) {
        const auto at = static_cast<std::size_t>(std::min<qsizetype>(a.start, preedit.size()));
        selected = Utf16Range{at, at};
      }
    }
    handler->replace_and_mark_text_in_range(range, preedit.toStdString(), selected, window, app);
  });
  return true;
}

void answer_input_method_query(Window& window, QInputMethodQueryEvent& query) {
  std::shared_ptr<InputHandler> handler = window.input_handler();
  const Qt::InputMethodQueries queries = query.queries();
  if (queries.testFlag(Qt::ImEnabled)) query.setValue(Qt::ImEnabled, handler != nullptr);
  if (!handler) return;
  window.app().update([&](App& app) {
    const auto selected = handler->selected_text_range(window, app);
    if (!selected) return;
    const std::size_t caret = selected->reversed ? selected->range.start : selected->range.end;
    const std::size_t anchor = selected->reversed ? selected->range.end : selected->range.start;
    if (queries.testFlag(Qt::ImCursorPosition)) query.setValue(Qt::ImCursorPosition, static_cast<qlonglong>(caret));
    if (queries.testFlag(Qt::ImAnchorPosition)) query.setValue(Qt::ImAnchorPosition, static_cast<qlonglong>(anchor));
    if (queries.testFlag(Qt::ImCursorRectangle)) {
      if (auto b = handler->bounds_for_range(Utf16Range{caret, caret}, window, app)) {
        query.setValue(Qt::ImCursorRectangle, QRectF(b->origin.x, b->origin.y, b->size.width, b->size.height));
      }
    }
  });
}

bool dispatch_qt_event(Window& window, QEvent& event) {
  if (event.type() == QEvent::InputMethod) {
    return dispatch_input_method_event(window, static_cast<const QInputMethodEvent&>(event));
  }
  if (event.type() == QEvent::InputMethodQuery) {
    answer_input_method_query(window, static_cast<QInputMethodQueryEvent&>(event));
    return true;
  }
  auto translated = input_event_from_qt(event);
  return translated && window.dispatch_event(*translated);
}

}  // namespace vantrell::ui
