#include "platform/qt/control_widgets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <limits>

#include "directory/directory.h"
#include "platform/qt/qt_values.h"
#include "platform/qt/text_box.h"

namespace zumiras {
namespace {

// The selector's edit part acts on Enter only through the toolkit: it would pick
// a typed key. Typing never picks, so Enter is swallowed there.
class IgnoreEnter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

// The selector. Its opened list is made as wide as its widest key, so that none
// is cut off; measured when the list opens, which keeps it out of start-up.
class Selector final : public QComboBox {
 public:
  using QComboBox::QComboBox;

  void showPopup() override {
    QAbstractItemView* list = view();
    const int items = list->sizeHintForColumn(0);
    const int scroll_bar = list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(items + scroll_bar + 2 * list->frameWidth());
    QComboBox::showPopup();
  }
};

QWidget* make_widget(const ControlSpec& spec, QWidget* parent) {
  switch (spec.kind) {
    case ControlKind::TextBox: {
      auto* edit = new TextBox(parent);
      edit->setAlignment(Qt::AlignCenter);
      edit->setMaxLength(std::numeric_limits<int>::max());  // no length limit
      return edit;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(parent);
      label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      return label;
    }
    case ControlKind::PushButton: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
    case ControlKind::Image: {
      auto* image = new QLabel(parent);
      // The window's own icon: decoding the file's six images once is enough.
      image->setPixmap(parent->windowIcon().pixmap(pixels(spec.rect).size()));
      return image;
    }
    case ControlKind::DropDownCombo:
      break;
  }
  return nullptr;  // combos are made by make_combo
}

}  // namespace

ControlWidgets::ControlWidgets(QWidget& window, QStyle& style, std::function<void()> end_program)
    : window_(window), style_(style), end_program_(std::move(end_program)) {
  for (const ControlSpec& spec : kControls) {
    controls_[index(spec.id)] = make_control(spec);
    set_text(spec.id, spec.initial_text);
  }
  chain_focus_cycle();
}

ControlWidgets::~ControlWidgets() = default;

QWidget* ControlWidgets::control(ControlId id) const { return controls_[index(id)]; }

QWidget* ControlWidgets::make_control(const ControlSpec& spec) {
  QWidget* widget =
      spec.kind == ControlKind::DropDownCombo ? make_combo() : make_widget(spec, &window_);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // Every change of its text: typing, pasting, undoing, a screen reader's
    // edit, and this program's own writes.
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [this, id = spec.id] { text_changed(id); });
  }
  widget->setObjectName(qt_text(spec.name));
  name_for_screen_readers(widget, spec.accessible_name);
  widget->setGeometry(pixels(spec.rect));
  widget->setFont(qt_font(spec.font));
  widget->setStyle(&style_);
  widget->setFocusPolicy(spec.tab_index && takes_focus(spec.kind) ? Qt::StrongFocus : Qt::NoFocus);

  QPalette palette = widget->palette();
  if (spec.background) {
    palette.setColor(QPalette::Base, qt_color(*spec.background));
    palette.setColor(QPalette::Button, qt_color(*spec.background));
  }
  if (spec.text) {
    palette.setColor(QPalette::Text, qt_color(*spec.text));
    palette.setColor(QPalette::WindowText, qt_color(*spec.text));
  }
  widget->setPalette(palette);
  return widget;
}

QComboBox* ControlWidgets::make_combo() {
  auto* combo = new Selector(&window_);
  combo->setEditable(true);
  combo->setLineEdit(new TextBox(combo));       // after setEditable, which readies the rest
  combo->setInsertPolicy(QComboBox::NoInsert);  // typed text never joins the list
  combo->setCompleter(nullptr);                 // nor completes to an item
  combo->setMaxVisibleItems(static_cast<int>(kDirectorySize));
  combo->lineEdit()->installEventFilter(new IgnoreEnter(combo));
  combo->view()->setTextElideMode(Qt::ElideNone);
  combo->view()->setStyle(&style_);
  return combo;
}

// Qt names a combo box on Linux by its text and takes what it is from a label
// pointing at it; the selector has no visible label, so a hidden one tells.
void ControlWidgets::name_for_screen_readers(QWidget* widget, std::string_view name) {
  if (name.empty()) return;  // the control's caption names it
  if (qobject_cast<QComboBox*>(widget) == nullptr) {
    widget->setAccessibleName(qt_text(name));
    return;
  }
  auto* label = new QLabel(qt_text(name), &window_);
  label->setBuddy(widget);
  label->hide();
}

void ControlWidgets::chain_focus_cycle() {
  const auto cycle = focus_cycle();
  for (std::size_t i = 0; i + 1 < cycle.size(); ++i) {
    QWidget::setTabOrder(control(cycle[i]), control(cycle[i + 1]));
  }
}

void ControlWidgets::write_text(ControlId id, std::string_view text) {
  QWidget* widget = control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(qt_text(text));
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->setEditText(qt_text(text));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(qt_text(text));
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(qt_text(text));
  }
}

std::string ControlWidgets::shown_text(ControlId id) const {
  const QWidget* widget = control(id);
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text().toStdString();
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
    return combo->currentText().toStdString();
  }
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text().toStdString();
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
    return button->text().toStdString();
  }
  return {};
}

// Appending leaves the edit text and the (absent) selection as they were; Qt
// would otherwise select the first item added to an empty list.
void ControlWidgets::append_item(ControlId id, std::string_view item) {
  auto* combo = qobject_cast<QComboBox*>(control(id));
  if (combo == nullptr) return;
  const QSignalBlocker quiet(combo);
  const int selected = combo->currentIndex();
  const QString edit_text = combo->currentText();
  combo->addItem(qt_text(item));
  // Only the first item changes them; restoring both after each of the 29 would
  // lay the edit text out twice per item.
  if (combo->currentIndex() != selected) combo->setCurrentIndex(selected);
  if (combo->currentText() != edit_text) combo->setEditText(edit_text);
}

void ControlWidgets::end_program() { end_program_(); }

}  // namespace zumiras
