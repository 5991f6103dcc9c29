#include "platform/qt/text_box.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace zumiras {
namespace {

// An input method's edit of up to this many characters is left to Qt.
constexpr int kFewCharacters = 32;
// Qt's history is emptied once it may hold this many characters, 16 bytes each.
constexpr int kQtHistoryLimit = 1024;

// What a key types, as Qt decides it (control characters, formatting
// characters, AltGr combinations), asked of an empty line edit.
QString typed_text(const QKeyEvent& event) {
  if (event.text().isEmpty()) return {};
  QLineEdit probe;
  const std::unique_ptr<QKeyEvent> copy(event.clone());
  QCoreApplication::sendEvent(&probe, copy.get());
  return probe.text();
}

// One of the standard menu's actions, made to do `act` instead of Qt's edit.
template <typename Act>
QAction* reroute(QMenu& menu, const char* name, QObject* receiver, Act&& act) {
  auto* action = menu.findChild<QAction*>(QLatin1String(name));
  if (action == nullptr) return nullptr;
  QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
  QObject::connect(action, &QAction::triggered, receiver, std::forward<Act>(act));
  return action;
}

}  // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {}

void TextBox::undo_edit() {
  if (!can_undo()) return;
  swap_with_other_state();
  other_state_is_earlier_ = false;
}

void TextBox::redo_edit() {
  if (!can_redo()) return;
  swap_with_other_state();
  other_state_is_earlier_ = true;
}

void TextBox::keyPressEvent(QKeyEvent* event) {
  if (edit_for_key(*event)) {
    event->accept();
    return;
  }
  let_qt_edit([&] { QLineEdit::keyPressEvent(event); });
}

// The keys that may touch many characters, told apart as Qt's line edit tells
// them, in its order; false for any other, which Qt handles.
bool TextBox::edit_for_key(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return false;
  if (event.matches(QKeySequence::Undo)) {
    undo_edit();
  } else if (event.matches(QKeySequence::Redo)) {
    redo_edit();
  } else if (event.matches(QKeySequence::SelectAll) || event.matches(QKeySequence::Copy)) {
    return false;
  } else if (event.matches(QKeySequence::Paste)) {
    // Ctrl+Shift+Insert pastes the X selection, in Qt's X11 key scheme.
    const bool x_selection = event.key() == Qt::Key_Insert &&
                             event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    paste(x_selection ? QClipboard::Selection : QClipboard::Clipboard);
  } else if (event.matches(QKeySequence::Cut)) {
    cut();
  } else if (event.matches(QKeySequence::DeleteEndOfLine)) {
    setSelection(cursorPosition(), static_cast<int>(text().size()) - cursorPosition());
    copy();
    remove_selection();
  } else if (event.matches(QKeySequence::Delete)) {
    return remove_selection();  // else Qt deletes the character after the cursor
  } else if (event.matches(QKeySequence::DeleteEndOfWord)) {
    if (!hasSelectedText()) cursorWordForward(true);
    remove_selection();
  } else if (event.matches(QKeySequence::DeleteStartOfWord)) {
    if (!hasSelectedText()) cursorWordBackward(true);
    remove_selection();
  } else if (event.matches(QKeySequence::DeleteCompleteLine)) {
    selectAll();
    copy();
    remove_selection();
  } else if (event.key() == Qt::Key_Backspace) {
    // Ctrl+Backspace that no key sequence claims: Qt deletes back a word.
    if (event.modifiers() & Qt::ControlModifier) cursorWordBackward(true);
    return remove_selection();  // else Qt deletes the character before the cursor
  } else {
    const QString typed = hasSelectedText() ? typed_text(event) : QString();
    if (typed.isEmpty()) return false;  // nothing over a selection: Qt's to type
    replace_selection(typed);
  }
  return true;
}

// Qt's processing of an input method's event, but for a long commit or
// replacement, or a long selection it would remove, which are made here.
void TextBox::inputMethodEvent(QInputMethodEvent* event) {
  const QString& commit = event->commitString();
  const bool input =
      !commit.isEmpty() || event->replacementLength() > 0 || !event->preeditString().isEmpty();
  const bool long_commit = commit.size() + event->replacementLength() > kFewCharacters;
  if (input && (long_commit || selectionLength() > kFewCharacters)) remove_selection();
  composing_ = !event->preeditString().isEmpty();
  if (!long_commit) {
    let_qt_edit([&] { QLineEdit::inputMethodEvent(event); });
    return;
  }
  const int length = static_cast<int>(text().size());
  const int from = std::clamp(cursorPosition() + event->replacementStart(), 0, length);
  replace(from, std::min(from + event->replacementLength(), length), commit);
  QInputMethodEvent rest(event->preeditString(), event->attributes());
  let_qt_edit([&] { QLineEdit::inputMethodEvent(&rest); });
}

// The middle button pastes the X selection where it was pressed.
void TextBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) {
    QLineEdit::mouseReleaseEvent(event);
    return;
  }
  deselect();
  paste(QClipboard::Selection);
  // The rest of Qt's handling of a release, without its own paste.
  QMouseEvent rest(event->type(), event->position(), event->scenePosition(),
                   event->globalPosition(), Qt::NoButton, event->buttons(), event->modifiers(),
                   event->pointingDevice());
  QLineEdit::mouseReleaseEvent(&rest);
}

void TextBox::dropEvent(QDropEvent* event) {
  const QString dropped = event->mimeData()->text();
  if (dropped.isNull()) {
    QLineEdit::dropEvent(event);  // refused
    return;
  }
  event->acceptProposedAction();
  // Hides the cursor that showed where the text would go, as Qt's drop does.
  QDragLeaveEvent leave;
  QLineEdit::dragLeaveEvent(&leave);
  const int at = cursorPositionAt(event->position().toPoint());
  replace(at, at, dropped);
}

// Qt's menu, its Undo, Redo, Cut, Paste and Delete made here.
void TextBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (QAction* undo = reroute(*menu, "edit-undo", this, [this] { undo_edit(); })) {
    undo->setEnabled(can_undo());
  }
  if (QAction* redo = reroute(*menu, "edit-redo", this, [this] { redo_edit(); })) {
    redo->setEnabled(can_redo());
  }
  reroute(*menu, "edit-cut", this, [this] { cut(); });
  reroute(*menu, "edit-paste", this, [this] { paste(QClipboard::Clipboard); });
  reroute(*menu, "edit-delete", this, [this] { remove_selection(); });
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TextBox::paste(QClipboard::Mode mode) {
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  if (!pasted.isEmpty() || hasSelectedText()) replace_selection(pasted);
}

void TextBox::cut() {
  if (!hasSelectedText()) return;
  copy();
  remove_selection();
}

bool TextBox::remove_selection() {
  if (!hasSelectedText()) return false;
  replace_selection({});
  return true;
}

void TextBox::replace_selection(const QString& inserted) {
  const int from = hasSelectedText() ? selectionStart() : cursorPosition();
  replace(from, from + selectionLength(), inserted);
}

// Characters [from, to) replaced with as much of `inserted` as the maximum
// length leaves room for, as Qt inserts, the cursor after them.
void TextBox::replace(int from, int to, const QString& inserted) {
  State before = state();
  const int room = maxLength() - (static_cast<int>(before.text.size()) - (to - from));
  const QString kept = inserted.left(std::max(room, 0));
  const int cursor = from + static_cast<int>(kept.size());
  show({QString(before.text).replace(from, to - from, kept), cursor, cursor});
  undo_step_begins(std::move(before));
  run_ = Run::None;
  emit textEdited(text());
}

// Qt's own edit, whose undo is kept here; consecutive typed characters, or
// deleted ones, make one step.
template <typename QtEdit>
void TextBox::let_qt_edit(QtEdit&& edit) {
  State before = state();
  {
    const QScopedValueRollback<bool> editing(editing_, true);
    edit();
  }
  const QString after = text();
  if (after.isSharedWith(before.text) || after == before.text) return;
  const auto change = after.size() - before.text.size();
  const Run run = change > 0 ? Run::Typing : Run::Erasing;
  const bool continues = run == run_ && can_undo() && before.cursor == run_cursor_ &&
                         before.anchor == before.cursor;
  qt_history_ += static_cast<int>(std::abs(change)) + std::abs(before.anchor - before.cursor) + 2;
  if (!continues) undo_step_begins(std::move(before));
  run_ = run;
  run_cursor_ = cursorPosition();
  if (qt_history_ > kQtHistoryLimit && !composing_) show(state());  // setText empties it
}

void TextBox::undo_step_begins(State before) {
  other_state_ = std::move(before);
  other_state_is_earlier_ = true;
  if (!writes_of_others_) {
    writes_of_others_ = connect(this, &QLineEdit::textChanged, this, [this] {
      if (!editing_) forget_edits();
    });
  }
}

TextBox::State TextBox::state() const {
  const int cursor = cursorPosition();
  if (!hasSelectedText()) return {text(), cursor, cursor};
  return {text(), cursor, cursor == selectionStart() ? selectionEnd() : selectionStart()};
}

void TextBox::show(const State& state) {
  const QScopedValueRollback<bool> editing(editing_, true);
  setText(state.text);
  qt_history_ = 0;
  if (state.anchor == state.cursor) {
    setCursorPosition(state.cursor);
  } else {
    setSelection(state.anchor, state.cursor - state.anchor);
  }
}

void TextBox::swap_with_other_state() {
  State now = state();
  show(*other_state_);
  other_state_ = std::move(now);
  run_ = Run::None;
  emit textEdited(text());
}

void TextBox::forget_edits() {
  other_state_.reset();
  run_ = Run::None;
  qt_history_ = 0;
  disconnect(writes_of_others_);
}

}  // namespace zumiras
