#include "platform/qt/text_box.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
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

// A key, as `edit` handles it.
void send_key(QLineEdit& edit, const QKeyEvent& event) {
  const std::unique_ptr<QKeyEvent> copy(event.clone());
  QCoreApplication::sendEvent(&edit, copy.get());
}

// What a key types, as Qt decides it (control characters, formatting
// characters, AltGr combinations), asked of an empty line edit.
QString typed_text(const QKeyEvent& event) {
  if (event.text().isEmpty()) return {};
  QLineEdit probe;
  send_key(probe, event);
  return probe.text();
}

// Word and line deletes, whose reach differs between Qt's versions (Qt 6.4's
// Ctrl+Backspace takes a word beyond the selection).
bool deletes_words_or_lines(const QKeyEvent& event) {
  const bool control = event.modifiers() & Qt::ControlModifier;
  return event.matches(QKeySequence::DeleteStartOfWord) ||
         event.matches(QKeySequence::DeleteEndOfWord) ||
         event.matches(QKeySequence::DeleteEndOfLine) ||
         event.matches(QKeySequence::DeleteCompleteLine) ||
         (control && (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete));
}

// The entry of a line edit's standard menu that Qt calls `source`, found by
// its text before the shortcut, as Qt translates it.
QAction* menu_entry(const QMenu& menu, const char* source) {
  const QString name = QCoreApplication::translate("QLineEdit", source);
  for (QAction* action : menu.actions()) {
    if (action->text().section(QLatin1Char('\t'), 0, 0) == name) return action;
  }
  return nullptr;
}

// A menu entry made to do `act` instead of Qt's edit.
template <typename Act>
QAction* reroute(const QMenu& menu, const char* source, QObject* receiver, Act&& act) {
  QAction* action = menu_entry(menu, source);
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

// The keys that may touch many characters, told apart in the order Qt's line
// edit tells them; false for any other, which Qt handles.
bool TextBox::edit_for_key(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return false;
  if (event.matches(QKeySequence::Undo)) {
    undo_edit();
    return true;
  }
  if (event.matches(QKeySequence::Redo)) {
    redo_edit();
    return true;
  }
  if (event.matches(QKeySequence::SelectAll) || event.matches(QKeySequence::Copy)) return false;
  if (event.matches(QKeySequence::Paste)) {
    // Ctrl+Shift+Insert pastes the X selection, in Qt's X11 key scheme.
    const bool x_selection = event.key() == Qt::Key_Insert &&
                             event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    paste(x_selection ? QClipboard::Selection : QClipboard::Clipboard);
    return true;
  }
  if (deletes_words_or_lines(event)) return edit_as_qt_does(event);
  if (!hasSelectedText()) return false;
  if (event.matches(QKeySequence::Cut)) {
    cut();
  } else if (event.key() == Qt::Key_Backspace || event.matches(QKeySequence::Delete)) {
    remove_selection(Run::AfterRemoval);
  } else {
    const QString typed = typed_text(event);
    if (typed.isEmpty()) return false;
    replace_selection(typed, Run::Typing);
  }
  return true;
}

// A word or line delete as Qt makes it, and its undo (which selects what it
// puts back), made by another line edit in this box's state: that one keeps
// the history of every character deleted.
bool TextBox::edit_as_qt_does(const QKeyEvent& event) {
  QLineEdit probe;
  probe.setMaxLength(maxLength());
  display_on(probe, state_of(*this));
  send_key(probe, event);
  const State made = state_of(probe);
  if (made.text == text()) return false;  // nothing deleted: Qt's to handle
  probe.undo();
  edit_to(made, Run::AfterRemoval, state_of(probe));
  return true;
}

// Qt's own handling of an input method's event, but for a long commit or
// replacement, or a long selection it would remove, which are made here.
void TextBox::inputMethodEvent(QInputMethodEvent* event) {
  const QString& commit = event->commitString();
  const bool input =
      !commit.isEmpty() || event->replacementLength() > 0 || !event->preeditString().isEmpty();
  composing_ = !event->preeditString().isEmpty();
  if (commit.size() + event->replacementLength() <= kFewCharacters) {
    if (input && selectionLength() > kFewCharacters) remove_selection(Run::AfterRemoval);
    let_qt_edit([&] { QLineEdit::inputMethodEvent(event); });
    return;
  }
  State state = state_of(*this);
  if (hasSelectedText()) state = replaced(state, selectionStart(), selectionEnd(), {}, maxLength());
  const int length = static_cast<int>(state.text.size());
  const int from = std::clamp(state.cursor + event->replacementStart(), 0, length);
  const int to = std::min(from + event->replacementLength(), length);
  edit_to(replaced(state, from, to, commit, maxLength()), Run::None);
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
  edit_to(replaced(state_of(*this), at, at, dropped, maxLength()), Run::None);
}

// Qt's menu, its Undo, Redo, Cut, Paste and Delete made here.
void TextBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (QAction* undo = reroute(*menu, "&Undo", this, [this] { undo_edit(); })) {
    undo->setEnabled(can_undo());
  }
  if (QAction* redo = reroute(*menu, "&Redo", this, [this] { redo_edit(); })) {
    redo->setEnabled(can_redo());
  }
  reroute(*menu, "Cu&t", this, [this] { cut(); });
  reroute(*menu, "&Paste", this, [this] { paste(QClipboard::Clipboard); });
  reroute(*menu, "Delete", this, [this] { remove_selection(Run::None); });
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TextBox::paste(QClipboard::Mode mode) {
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  if (!pasted.isEmpty() || hasSelectedText()) replace_selection(pasted, Run::None);
}

void TextBox::cut() {
  if (!hasSelectedText()) return;
  copy();
  remove_selection(Run::AfterRemoval);
}

void TextBox::remove_selection(Run run) {
  if (hasSelectedText()) replace_selection({}, run);
}

void TextBox::replace_selection(const QString& inserted, Run run) {
  const int from = hasSelectedText() ? selectionStart() : cursorPosition();
  edit_to(replaced(state_of(*this), from, from + selectionLength(), inserted, maxLength()), run);
}

// Characters [from, to) replaced with as much of `inserted` as the maximum
// length leaves room for, as Qt inserts, the cursor after them.
TextBox::State TextBox::replaced(const State& state, int from, int to, const QString& inserted,
                                 int max_length) {
  const int room = max_length - (static_cast<int>(state.text.size()) - (to - from));
  const QString kept = inserted.left(std::max(room, 0));
  const int cursor = from + static_cast<int>(kept.size());
  return {QString(state.text).replace(from, to - from, kept), cursor, cursor};
}

void TextBox::edit_to(const State& after, Run run) { edit_to(after, run, state_of(*this)); }

void TextBox::edit_to(const State& after, Run run, State undone) {
  display(after);
  undo_step_begins(std::move(undone));
  run_ = run;
  run_cursor_ = cursorPosition();
  emit textEdited(text());
}

// Qt's own edit, whose undo is kept here, joined to the step before as Qt
// joins its own.
template <typename QtEdit>
void TextBox::let_qt_edit(QtEdit&& edit) {
  State before = state_of(*this);
  {
    const QScopedValueRollback<bool> editing(editing_, true);
    edit();
  }
  const QString after = text();
  if (after.isSharedWith(before.text) || after == before.text) return;
  const auto change = after.size() - before.text.size();
  const Run run = change > 0                         ? Run::Typing
                  : cursorPosition() < before.cursor ? Run::Backspacing
                                                     : Run::Deleting;
  const bool continues = can_undo() && (run == run_ || run_ == Run::AfterRemoval) &&
                         before.cursor == run_cursor_ && before.anchor == before.cursor;
  qt_history_ += static_cast<int>(std::abs(change)) + std::abs(before.anchor - before.cursor) + 2;
  if (!continues) undo_step_begins(std::move(before));
  run_ = run;
  run_cursor_ = cursorPosition();
  if (qt_history_ > kQtHistoryLimit && !composing_) display(state_of(*this));  // setText empties it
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

TextBox::State TextBox::state_of(const QLineEdit& edit) {
  const int cursor = edit.cursorPosition();
  if (!edit.hasSelectedText()) return {edit.text(), cursor, cursor};
  const int start = edit.selectionStart();
  return {edit.text(), cursor, cursor == start ? edit.selectionEnd() : start};
}

void TextBox::display_on(QLineEdit& edit, const State& state) {
  edit.setText(state.text);
  if (state.anchor == state.cursor) {
    edit.setCursorPosition(state.cursor);
  } else {
    edit.setSelection(state.anchor, state.cursor - state.anchor);
  }
}

void TextBox::display(const State& state) {
  const QScopedValueRollback<bool> editing(editing_, true);
  display_on(*this, state);
  qt_history_ = 0;
}

void TextBox::swap_with_other_state() {
  State now = state_of(*this);
  display(*other_state_);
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
