// A text box whose memory follows the text it holds, not the edits made in it.
//
// QLineEdit keeps an undo record of 16 bytes for every character inserted or
// removed, for the life of the widget: setText empties that history but keeps
// its memory. The program writes its fields only on a pick, so every paste of
// a long line grew it by tens of megabytes for good. A TextBox makes itself,
// with setText, every edit that may touch many characters, and keeps one level
// of undo of its own, as the Windows program's edit controls do. The small
// edits (a typed character, Backspace or Delete with nothing selected) are
// Qt's own, to the letter, and their history is emptied before it reaches a
// few kilobytes.
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <optional>

namespace zumiras {

class TextBox final : public QLineEdit {
 public:
  explicit TextBox(QWidget* parent);

  bool can_undo() const { return other_state_ && other_state_is_earlier_; }
  bool can_redo() const { return other_state_ && !other_state_is_earlier_; }
  // Takes the last edit back; redo puts back the edit just taken back.
  void undo_edit();
  void redo_edit();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The text with its cursor and the other end of its selection.
  struct State {
    QString text;
    int cursor = 0;
    int anchor = 0;
  };
  // What a following small edit of Qt's joins in one step to undo, as Qt
  // joins them: a removed selection, then typed or deleted characters.
  enum class Run { None, AfterRemoval, Typing, Backspacing, Deleting };

  static State state_of(const QLineEdit& edit);
  static void display_on(QLineEdit& edit, const State& state);

  bool edit_for_key(const QKeyEvent& event);
  bool edit_as_qt_does(const QKeyEvent& event);
  void paste(QClipboard::Mode mode);
  void cut();
  void remove_selection(Run run);
  void replace_selection(const QString& inserted, Run run);
  static State replaced(const State& state, int from, int to, const QString& inserted,
                        int max_length);
  void edit_to(const State& after, Run run);
  void edit_to(const State& after, Run run, State undone);
  template <typename QtEdit>
  void let_qt_edit(QtEdit&& edit);
  void undo_step_begins(State before);
  void display(const State& state);
  void swap_with_other_state();
  void forget_edits();

  // The state an undo or a redo goes back to.
  std::optional<State> other_state_;
  bool other_state_is_earlier_ = true;
  Run run_ = Run::None;
  int run_cursor_ = 0;
  // About as many characters as Qt's own history holds.
  int qt_history_ = 0;
  bool composing_ = false;
  // Set while this box or Qt edits the text, so that a change of the text
  // outside is someone else's write (the program's, the selector's pick, a
  // screen reader's), which ends what there was to undo as setText does.
  bool editing_ = false;
  // Connected only while there is something to undo: the clock's writes to
  // Fecha and Hora pay nothing for it.
  QMetaObject::Connection writes_of_others_;
};

}  // namespace zumiras
