#include "platform/qt/zumi_window.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "directory/directory.h"
#include "platform/qt/x11_window.h"

namespace zumiras {
namespace {

QString qt_text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor qt_color(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

QRect pixels(const TwipRect& twips) {
  return {twips_to_pixels(twips.left), twips_to_pixels(twips.top), twips_to_pixels(twips.width),
          twips_to_pixels(twips.height)};
}

// Neither Windows family exists on Linux; these are their metric-compatible
// substitutes, installed with the program, so the layout holds on any machine.
// Asked for by name, they spare the font database a search for a family it
// cannot have.
QString linux_family(std::string_view windows_family) {
  if (windows_family == "MS Sans Serif") return QStringLiteral("Liberation Sans");
  if (windows_family == "Times New Roman") return QStringLiteral("Liberation Serif");
  return qt_text(windows_family);
}

QFont qt_font(const FontSpec& spec) {
  QFont font(linux_family(spec.family));
  font.setPointSizeF(spec.points);
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  return font;
}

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
      auto* edit = new QLineEdit(parent);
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

ZumiWindow::ZumiWindow() : style_(QStyleFactory::create("Windows")) {
  setObjectName(qt_text(kWindow.name));
  setWindowTitle(qt_text(kWindow.caption));
  setWindowIcon(QIcon(":/zumiras.ico"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(twips_to_pixels(kWindow.client_width), twips_to_pixels(kWindow.client_height));
  if (style_) setStyle(style_.get());
  setFont(qt_font(kWindowFont));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, qt_color(kWindow.background));
  setPalette(palette);
  setAutoFillBackground(true);

  for (const ControlSpec& spec : kControls) {
    controls_[static_cast<std::size_t>(spec.id)] = make_control(spec);
    set_text(spec.id, spec.initial_text);
  }
  chain_focus_cycle();

  auto* combo = static_cast<QComboBox*>(control(ControlId::Combo1));
  connect(combo, &QComboBox::activated, this, [this] { main_window_.on_combo1_click(); });
  connect(static_cast<QPushButton*>(control(ControlId::Command1)), &QPushButton::clicked, this,
          [this] { main_window_.on_command1_click(); });
  timer1_.setTimerType(Qt::PreciseTimer);
  timer1_.setInterval(kTimer1IntervalMs);
  connect(&timer1_, &QTimer::timeout, this, [this] { main_window_.on_timer1_tick(); });

  settle_timer_.setSingleShot(true);
  settle_timer_.setInterval(kSettleMs);
  connect(&settle_timer_, &QTimer::timeout, this, [this] { settle_placement(); });

  main_window_.on_load();
  timer1_.start();
  place_on_screen();
}

ZumiWindow::~ZumiWindow() = default;

QWidget* ZumiWindow::control(ControlId id) const { return controls_[static_cast<std::size_t>(id)]; }

QWidget* ZumiWindow::make_control(const ControlSpec& spec) {
  QWidget* widget =
      spec.kind == ControlKind::DropDownCombo ? make_combo() : make_widget(spec, this);
  widget->setObjectName(qt_text(spec.name));
  name_for_screen_readers(widget, spec.accessible_name);
  widget->setGeometry(pixels(spec.rect));
  widget->setFont(qt_font(spec.font));
  if (style_) widget->setStyle(style_.get());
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

QComboBox* ZumiWindow::make_combo() {
  auto* combo = new Selector(this);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);  // typed text never joins the list
  combo->setCompleter(nullptr);                 // nor completes to an item
  combo->setMaxVisibleItems(static_cast<int>(kDirectorySize));
  combo->lineEdit()->installEventFilter(new IgnoreEnter(combo));
  combo->view()->setTextElideMode(Qt::ElideNone);
  if (style_) combo->view()->setStyle(style_.get());
  return combo;
}

// Qt names a combo box on Linux by its text and takes what it is from a label
// pointing at it; the selector has no visible label, so a hidden one tells.
void ZumiWindow::name_for_screen_readers(QWidget* widget, std::string_view name) {
  if (name.empty()) return;  // the control's caption names it
  if (qobject_cast<QComboBox*>(widget) == nullptr) {
    widget->setAccessibleName(qt_text(name));
    return;
  }
  auto* label = new QLabel(qt_text(name), this);
  label->setBuddy(widget);
  label->hide();
}

void ZumiWindow::chain_focus_cycle() {
  const auto cycle = focus_cycle();
  for (std::size_t i = 0; i + 1 < cycle.size(); ++i) {
    setTabOrder(control(cycle[i]), control(cycle[i + 1]));
  }
}

// Centred with its frame, where the window manager tells or shows beforehand
// what frame it adds and where it puts the window. A compositor whose X window
// manager keeps no frame in X (wlroots' own: labwc, sway) says nothing of it,
// before or after, and places new windows itself, centred by default: it is
// left to do so, as a window asking for no place of its own. Elsewhere the
// window is centred as if it had no frame, and again once the X server shows
// the frame (settle_placement).
void ZumiWindow::place_on_screen() {
  if (const auto placement = x11::placement_before_mapping(*this)) {
    centre_on_screen(placement->frame, placement->shift);
  } else if (x11::window_manager_places_unframed()) {
    placing_ = false;
  } else {
    centre_on_screen(QMargins(), QPoint());
  }
}

// Places the window so that, with `frame` around it, it is centred on the
// screen's free area, once the window manager has put it `shift` away from
// where it asks to be.
void ZumiWindow::centre_on_screen(const QMargins& frame, QPoint shift) {
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const QRect framed = rect().marginsAdded(frame);
  move_itself(screen->availableGeometry().center() - framed.center() - shift);
  normal_place_ = asked_;
}

void ZumiWindow::move_itself(QPoint place) {
  asked_ = place;
  set_own_geometry(QRect(place, size()));
}

// A geometry the program sets, which event() does not take for a person's move.
void ZumiWindow::set_own_geometry(const QRect& geometry) {
  moving_itself_ = true;
  setGeometry(geometry);
  moving_itself_ = false;
}

// A window manager frames the window when it maps it, which is before its first
// paint. When it did not say beforehand what frame it would add (KWin), the
// window is centred again once framed, frame included, as the X server has it.
// A window manager may put the window elsewhere than asked, by as much as it did
// at first, which is allowed for. Each of its answers is looked at in turn, a
// few times at most; a move that is no answer, such as a person's, ends it.
void ZumiWindow::settle_placement() {
  const QScreen* screen = this->screen();
  const auto framed = isWindow() ? x11::framed_geometry(*this) : std::nullopt;
  if (!framed || screen == nullptr) {
    placing_ = false;
    return;
  }
  const QPoint at = framed->window.topLeft();
  if (!awaiting_answer_) {
    shift_ = at - asked_;
  } else if (at == moved_from_) {
    return;  // no answer yet, or none at all: Weston moves a window only as it appears
  } else if (at != asked_ + shift_) {
    placing_ = false;
    return;
  }
  const QRect area = screen->availableGeometry();
  const QRect& frame = framed->frame;
  // Twice the distance of the frame's centre from the area's, to stay whole.
  const QPoint twice_off(2 * frame.x() + frame.width() - 2 * area.x() - area.width(),
                         2 * frame.y() + frame.height() - 2 * area.y() - area.height());
  if ((std::abs(twice_off.x()) <= 2 && std::abs(twice_off.y()) <= 2) || corrections_left_ == 0) {
    placing_ = false;
    normal_place_ = asked_;
    return;
  }
  --corrections_left_;
  awaiting_answer_ = true;
  moved_from_ = at;
  move_itself(at - QPoint(twice_off.x() / 2, twice_off.y() / 2) - shift_);
}

bool ZumiWindow::event(QEvent* event) {
  if (event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    if (placing_) settle_timer_.start();
  } else if (event->type() == QEvent::Resize && !moving_itself_) {
    keep_fixed_size();
  } else if (event->type() == QEvent::Move && !moving_itself_) {
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        size() == minimumSize()) {
      normal_place_ = geometry().topLeft() - shift_;
    }
  }
  return QWidget::event(event);
}

// The window is never maximised nor full screen, whatever the window manager
// lets a person or a program ask for (a title bar's double click, a keyboard
// shortcut, a _NET_WM_STATE request): most refuse a window of fixed size, some
// do it all the same. The state is dropped and the window put back.
void ZumiWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) keep_normal_state();
}

void ZumiWindow::keep_normal_state() {
  constexpr Qt::WindowStates kRefused = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (!(windowState() & kRefused)) return;
  setWindowState(windowState() & ~kRefused);
  set_own_geometry(QRect(normal_place_, minimumSize()));
}

// A window manager may change the window's size with no state to say so
// (Weston's maximises it on a double click on its title bar), or after the
// program dropped the state (Weston fills the screen with it all the same).
// The window asks to be let out of both states and back at its size. A window
// manager that sizes it again at once, each time, insists on a size of its own
// (a tiling one may): it is left to it.
void ZumiWindow::keep_fixed_size() {
  if (size() == minimumSize()) return;
  const bool at_once = last_size_restore_.isValid() && last_size_restore_.elapsed() < kInsistingMs;
  size_restores_at_once_ = at_once ? size_restores_at_once_ + 1 : 0;
  if (size_restores_at_once_ >= kInsistingRestores) return;
  last_size_restore_.start();
  x11::ask_to_leave_maximised_and_full_screen(*this);
  set_own_geometry(QRect(normal_place_, minimumSize()));
}

void ZumiWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  end_program();
}

// Another X client can destroy the window (XDestroyWindow, as `xdotool
// windowclose` does). Qt then carries on without it, and so would the clock.
bool ZumiWindow::nativeEvent(const QByteArray& event_type, void* message, qintptr* result) {
  if (x11::reports_destruction(event_type, message, internalWinId())) end_program_without_window();
  if (painted_ && placing_ && x11::may_have_moved(event_type, message, internalWinId())) {
    settle_timer_.start();
  }
  return QWidget::nativeEvent(event_type, message, result);
}

void ZumiWindow::set_text(ControlId id, std::string_view text) {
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

std::string ZumiWindow::text(ControlId id) const {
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
void ZumiWindow::append_item(ControlId id, std::string_view item) {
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

void ZumiWindow::end_program() {
  timer1_.stop();
  QCoreApplication::exit(0);
}

// Not a close the user asked for: a failure, like losing the X server.
void ZumiWindow::end_program_without_window() {
  std::fputs("zumiras: the window was destroyed by another X client; ending\n", stderr);
  timer1_.stop();
  QCoreApplication::exit(1);
}

}  // namespace zumiras
