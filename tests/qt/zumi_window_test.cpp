// The real Qt window, driven through real input events on the offscreen platform.
#include "platform/qt/zumi_window.h"

#include <malloc.h>
#include <xcb/xcb.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator, which mallinfo2 does not see into (GCC installs
// no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "directory/directory.h"

using zumiras::ControlId;
using zumiras::ControlKind;
using zumiras::kControls;

namespace {

constexpr ControlId kDisplayFields[] = {ControlId::RX, ControlId::TX, ControlId::Ind,
                                        ControlId::Nom, ControlId::Ciu};

QColor qt_color(zumiras::Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

xcb_connection_t* x11Connection() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return QGuiApplication::platformName() == QLatin1String("xcb") && x11 != nullptr
             ? x11->connection()
             : nullptr;
}

// Resizes a window as a window manager does, behind Qt's back: on X, through
// the X server (no window manager runs in the tests); elsewhere, as the
// platform's own change.
void resizeFromOutside(QWindow& window, QSize size) {
  xcb_connection_t* connection = x11Connection();
  if (connection == nullptr) {
    window.resize(size);
    return;
  }
  const std::uint32_t values[] = {static_cast<std::uint32_t>(size.width()),
                                  static_cast<std::uint32_t>(size.height())};
  xcb_configure_window(connection, static_cast<xcb_window_t>(window.winId()),
                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  xcb_flush(connection);
}

// The window's size as the X server has it, once Qt's requests have reached
// it; elsewhere, as the platform has it.
QSize sizeOnTheScreen(QWindow& window) {
  xcb_connection_t* connection = x11Connection();
  if (connection == nullptr) return window.size();
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(
          connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window.winId())),
          nullptr),
      &std::free);
  return geometry ? QSize(geometry->width, geometry->height) : QSize();
}

// Counts the times a widget is resized to a size other than its fixed one.
class OtherSizesTold final : public QObject {
 public:
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The widget's size: on X, Qt may tell the earlier one in the event.
    if (event->type() == QEvent::Resize &&
        static_cast<QWidget*>(watched)->size() != QSize(337, 155)) {
      ++count_;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  int count_ = 0;
};

}  // namespace

class ZumiWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startStateBeforeFirstShow();
  void pickByMouseInTheOpenedList_data();
  void pickByMouseInTheOpenedList();
  void pickByArrowKeys();
  void sharedOutputPairAndCredits();
  void typingInTheSelectorPicksNothing_data();
  void typingInTheSelectorPicksNothing();
  void tabVisitsTheControlsInTabOrder();
  void escAndEnterDoNotEndTheProgram();
  void endsWithStatusZero_data();
  void endsWithStatusZero();
  void geometryFollowsTheTable();
  void opensCentredOnTheMonitorUnderThePointer_data();
  void opensCentredOnTheMonitorUnderThePointer();
  void windowCannotBeResized();
  void neverMaximisedNorFullScreen_data();
  void neverMaximisedNorFullScreen();
  void sizeSetByTheWindowManagerIsUndone_data();
  void sizeSetByTheWindowManagerIsUndone();
  void coloursAsSeen();
  void textBoxesShowTheirSunkenBorder();
  void textBoxFramesAreQtsWindowsFrames_data();
  void textBoxFramesAreQtsWindowsFrames();
  void fontsFollowTheTable();
  void openedListShowsEveryKeyWhole();
  void screenReadersHearEachControlByName_data();
  void screenReadersHearEachControlByName();
  void screenReadersReachTheLabelsAndThePicture();
  void selectionInHoraSurvivesTheTicksOfItsSecond();
  void iconIsShown();
  void textChangedByOthersIsReplacedAtTheNextTick_data();
  void textChangedByOthersIsReplacedAtTheNextTick();
  void editsAsQtMakesThemWithOneUndo_data();
  void editsAsQtMakesThemWithOneUndo();
  void memoryFollowsTheTextNotTheEdits_data();
  void memoryFollowsTheTextNotTheEdits();

 private:
  template <typename Widget>
  Widget* get(ControlId id) const {
    auto* widget = qobject_cast<Widget*>(window_->control(id));
    if (widget == nullptr) qFatal("control %d is not of the expected type", static_cast<int>(id));
    return widget;
  }
  QComboBox* combo() const { return get<QComboBox>(ControlId::Combo1); }
  QString field(ControlId id) const { return get<QLineEdit>(id)->text(); }
  void showAndActivate();
  void clickItem(const QString& item);
  // Runs the event loop after `act`; the loop's exit status, or -1 if the
  // program did not end within the wait.
  int exitStatusAfter(const std::function<void()>& act);

  std::unique_ptr<zumiras::ZumiWindow> window_;
};

void ZumiWindowTest::init() {
  window_ = std::make_unique<zumiras::ZumiWindow>(zumiras::Desktop::of_application());
}

void ZumiWindowTest::cleanup() { window_.reset(); }

void ZumiWindowTest::showAndActivate() {
  window_->show();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void ZumiWindowTest::clickItem(const QString& item) {
  const int index = combo()->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
  QVERIFY2(index >= 0, qPrintable(item));
  combo()->showPopup();
  QAbstractItemView* view = combo()->view();
  QTRY_VERIFY(view->isVisible());
  const QModelIndex target = view->model()->index(index, 0);
  view->scrollTo(target);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(target).center());
  QTRY_VERIFY(!view->isVisible());
}

// The application's own loop, as main() runs it: a program that ends leaves it
// with its exit status.
int ZumiWindowTest::exitStatusAfter(const std::function<void()>& act) {
  constexpr int kDidNotEnd = -1;
  QTimer::singleShot(0, act);
  QTimer::singleShot(1500, [] { QCoreApplication::exit(kDidNotEnd); });
  return QCoreApplication::exec();
}

void ZumiWindowTest::startStateBeforeFirstShow() {
  QVERIFY(!window_->isVisible());
  QCOMPARE(combo()->count(), 29);
  const auto& table = zumiras::directory_table();
  for (int i = 0; i < combo()->count(); ++i) {
    QCOMPARE(combo()->itemText(i), QString::fromUtf8(table[static_cast<std::size_t>(i)].key));
  }
  QCOMPARE(combo()->currentText(), QStringLiteral("Frecuencias"));
  QCOMPARE(combo()->currentIndex(), -1);
  for (ControlId id : kDisplayFields) QVERIFY(field(id).isEmpty());
  // es_UY: dd/mm/yy and hh:mm:ss, already there before the window is first shown.
  QVERIFY2(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d$").match(field(ControlId::Fecha)).hasMatch(),
           qPrintable(field(ControlId::Fecha)));
  QVERIFY2(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(field(ControlId::Hora)).hasMatch(),
           qPrintable(field(ControlId::Hora)));
  QCOMPARE(get<QLabel>(ControlId::Label1)->text(), QStringLiteral("ZUMIRAS"));
  QCOMPARE(get<QLabel>(ControlId::Label2)->text(), QStringLiteral("2004"));
  QCOMPARE(get<QPushButton>(ControlId::Command1)->text(), QStringLiteral("Salir"));
  QCOMPARE(window_->windowTitle(), QStringLiteral("Zumiras"));
}

void ZumiWindowTest::pickByMouseInTheOpenedList_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("146.760") << "146.760 Mhz"
                           << QStringList{"146.760 Mhz", "146.160 Mhz", "C X 1 A X X",
                                          "RADIO CLUB URUGUAYO", "MONTEVIDEO"};
  QTest::newRow("first item") << "53.500 Mhz"
                              << QStringList{"53.500 Mhz", "52.500 Mhz", "C X 3 A X X",
                                             "RADIO GRUPO SUR", "MONTEVIDEO"};
  QTest::newRow("longest text") << "RGS"
                                << QStringList{"7.270 - 29.270 - 147.000 - 432.270",
                                               "7.270 - 29.270 - 146.400", "C X 9 B X X",
                                               "RADIO GRUPO SUR", "MONTEVIDEO"};
}

void ZumiWindowTest::pickByMouseInTheOpenedList() {
  QFETCH(QString, item);
  QFETCH(QStringList, shown);
  showAndActivate();
  clickItem(item);
  QCOMPARE(combo()->currentText(), item);
  QStringList fields;
  for (ControlId id : kDisplayFields) fields << field(id);
  QCOMPARE(fields, shown);
}

void ZumiWindowTest::pickByArrowKeys() {
  showAndActivate();
  combo()->setFocus();
  QTest::keyClick(combo(), Qt::Key_Down);
  QCOMPARE(field(ControlId::RX), QStringLiteral("53.500 Mhz"));
  for (int i = 0; i < 4; ++i) QTest::keyClick(combo(), Qt::Key_Down);
  QCOMPARE(combo()->currentText(), QStringLiteral("146.610 Mhz."));
  QCOMPARE(field(ControlId::Nom), QStringLiteral("RADIO CLUB ARTIGAS"));
  QTest::keyClick(combo(), Qt::Key_Down);
  QCOMPARE(field(ControlId::Nom), QStringLiteral("CRAM"));
  QTest::keyClick(combo(), Qt::Key_Up);
  QCOMPARE(field(ControlId::Ciu), QStringLiteral("ARTIGAS"));
}

void ZumiWindowTest::sharedOutputPairAndCredits() {
  showAndActivate();
  clickItem("146.610 Mhz.");
  QCOMPARE(field(ControlId::RX), QStringLiteral("146.610 Mhz"));
  QCOMPARE(field(ControlId::Nom), QStringLiteral("RADIO CLUB ARTIGAS"));
  clickItem("146.610 Mhz");
  QCOMPARE(field(ControlId::Nom), QStringLiteral("CRAM"));
  QCOMPARE(field(ControlId::Ciu), QStringLiteral("MONTEVIDEO"));

  clickItem("PRG");
  QCOMPARE(field(ControlId::RX), QStringLiteral("Gracias por los aportes de:"));
  get<QLineEdit>(ControlId::Nom)->setText("escrito a mano");
  clickItem("147.180 Mhz");
  QStringList fields;
  for (ControlId id : kDisplayFields) fields << field(id);
  QCOMPARE(fields, (QStringList{"147.180 Mhz", "147.780 Mhz", "C X 1 R X X", "RADIO CLUB MALDONADO",
                                "PUNTA DEL ESTE"}));
}

// Types any text, as an input method would: QTest::keyClicks knows only ASCII keys.
static void type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

void ZumiWindowTest::typingInTheSelectorPicksNothing_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("pasted");
  QTest::addColumn<QString>("shown");  // what the edit part then reads
  const QString accented = QString::fromUtf8("Frecuencias \xC3\xB1\xE2\x82\xAC");
  const QString pasted(5000, 'x');
  QTest::newRow("a whole key") << "146.760 Mhz" << false << "146.760 Mhz";
  QTest::newRow("a prefix") << "146" << false << "146";
  QTest::newRow("non-ASCII") << accented << false << accented;
  QTest::newRow("control characters, leaving a key") << "RCU\x01\x1b\x7f" << false << "RCU";
  QTest::newRow("pasted, long") << pasted << true << pasted;
  QTest::newRow("pasted key") << "PRG" << true << "PRG";
}

void ZumiWindowTest::typingInTheSelectorPicksNothing() {
  QFETCH(QString, typed);
  QFETCH(bool, pasted);
  QFETCH(QString, shown);
  showAndActivate();
  QLineEdit* edit = combo()->lineEdit();
  edit->setFocus();
  edit->selectAll();
  if (pasted) {
    QGuiApplication::clipboard()->setText(typed);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  } else {
    type(edit, typed);
  }
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Enter);
  QCOMPARE(combo()->currentText(), shown);
  for (ControlId id : kDisplayFields) QVERIFY(field(id).isEmpty());
  QCOMPARE(combo()->count(), 29);
  QCOMPARE(combo()->currentIndex(), -1);

  // The next pick still works.
  clickItem("RCU");
  QCOMPARE(field(ControlId::RX), QStringLiteral("147.240 - 432.700"));
}

void ZumiWindowTest::tabVisitsTheControlsInTabOrder() {
  showAndActivate();
  combo()->setFocus();
  // The selector's edit part takes the focus on the selector's behalf.
  const auto focused = [this] {
    QWidget* widget = QApplication::focusWidget();
    return widget == combo()->lineEdit() ? combo() : widget;
  };
  QTRY_COMPARE(focused(), combo());
  QStringList visited;
  for (int i = 0; i < 9; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << focused()->objectName();
  }
  QCOMPARE(visited,
           (QStringList{"RX", "Ind", "Fecha", "Hora", "Command1", "Nom", "Ciu", "TX", "Combo1"}));
}

void ZumiWindowTest::escAndEnterDoNotEndTheProgram() {
  showAndActivate();
  const int status = exitStatusAfter([this] {
    for (ControlId id : {ControlId::Combo1, ControlId::RX, ControlId::Hora, ControlId::Nom}) {
      QWidget* target = id == ControlId::Combo1 ? combo()->lineEdit() : window_->control(id);
      target->setFocus();
      for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(target, key);
      }
    }
  });
  QCOMPARE(status, -1);
  QVERIFY(window_->isVisible());
}

void ZumiWindowTest::endsWithStatusZero_data() {
  QTest::addColumn<int>("how");
  QTest::newRow("Salir clicked") << 0;
  QTest::newRow("Salir pressed with the space bar") << 1;
  QTest::newRow("close box") << 2;
}

void ZumiWindowTest::endsWithStatusZero() {
  QFETCH(int, how);
  showAndActivate();
  auto* salir = get<QPushButton>(ControlId::Command1);
  const int status = exitStatusAfter([&] {
    if (how == 0) QTest::mouseClick(salir, Qt::LeftButton);
    if (how == 1) {
      salir->setFocus();
      QTest::keyClick(salir, Qt::Key_Space);
    }
    if (how == 2) window_->close();
  });
  QCOMPARE(status, 0);
}

void ZumiWindowTest::geometryFollowsTheTable() {
  showAndActivate();
  QCOMPARE(window_->size(), QSize(337, 155));
  for (const auto& spec : kControls) {
    const auto& r = spec.rect;
    QCOMPARE(window_->control(spec.id)->geometry(),
             QRect(r.left / 15, r.top / 15, r.width / 15, r.height / 15));
  }
  // Centred before the frame is known: off by at most the frame's own width.
  const QPoint offset =
      window_->geometry().center() - window_->screen()->availableGeometry().center();
  const QRect outer = window_->frameGeometry();
  const QRect inner = window_->geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), 0, 0);
  QVERIFY2(qAbs(offset.x()) <= frame.left() + 1 && qAbs(offset.y()) <= frame.top() + 1,
           qPrintable(QString("%1,%2 from the centre").arg(offset.x()).arg(offset.y())));
}

// Each monitor in turn under the pointer, then the pointer where no monitor
// is: the window opens wholly on the pointer's monitor, else on the primary,
// centred on its free area (no frame here). The screens are Qt's: one
// offscreen, or those of tests/qt/two_monitors.json.
void ZumiWindowTest::opensCentredOnTheMonitorUnderThePointer_data() {
  QTest::addColumn<QPoint>("pointer");
  QTest::addColumn<QString>("monitor");
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->geometry();
    QTest::addRow("pointer on %s", qPrintable(screen->name()))
        << area.topLeft() + QPoint(area.width() / 4, area.height() / 4) << screen->name();
  }
  QTest::newRow("pointer on no monitor")
      << QPoint(-10000, -10000) << QGuiApplication::primaryScreen()->name();
}

void ZumiWindowTest::opensCentredOnTheMonitorUnderThePointer() {
  QFETCH(QPoint, pointer);
  QFETCH(QString, monitor);
  if (x11Connection() != nullptr) QSKIP("the monitors of X servers are tried under real desktops");
  window_.reset();
  QCursor::setPos(pointer);
  window_ = std::make_unique<zumiras::ZumiWindow>(zumiras::Desktop::of_application());
  showAndActivate();
  const auto screens = QGuiApplication::screens();
  const auto on = std::find_if(screens.begin(), screens.end(),
                               [&](const QScreen* screen) { return screen->name() == monitor; });
  QVERIFY(on != screens.end());
  const QRect area = (*on)->availableGeometry();
  const QRect placed = window_->geometry();
  QVERIFY2(area.contains(placed), qPrintable(QString("%1,%2 %3x%4 is not wholly on %5")
                                                 .arg(placed.x())
                                                 .arg(placed.y())
                                                 .arg(placed.width())
                                                 .arg(placed.height())
                                                 .arg(monitor)));
  const QPoint offset = placed.center() - area.center();
  QVERIFY2(
      qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
      qPrintable(
          QString("%1,%2 from the centre of %3").arg(offset.x()).arg(offset.y()).arg(monitor)));
}

void ZumiWindowTest::windowCannotBeResized() {
  QCOMPARE(window_->minimumSize(), window_->maximumSize());
  const Qt::WindowFlags flags = window_->windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
  showAndActivate();
  window_->resize(600, 400);
  QCOMPARE(window_->size(), QSize(337, 155));
}

// What a window manager's maximise or full-screen request comes to in Qt.
void ZumiWindowTest::neverMaximisedNorFullScreen_data() {
  QTest::addColumn<Qt::WindowStates>("state");
  QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized);
  QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen);
  QTest::newRow("both") << (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void ZumiWindowTest::neverMaximisedNorFullScreen() {
  QFETCH(Qt::WindowStates, state);
  showAndActivate();
  const QRect placed = window_->geometry();
  window_->setWindowState(state);
  QCOMPARE(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen),
           Qt::WindowStates());
  QTRY_COMPARE(window_->geometry(), placed);
  QCOMPARE(window_->size(), QSize(337, 155));
}

// A window manager resizing the window with no state to say so, as Weston's
// does on a double click on its title bar: once, twice, and again each time
// the window puts itself back, as a tiling window manager might insist, which
// it is then left to do.
void ZumiWindowTest::sizeSetByTheWindowManagerIsUndone_data() {
  QTest::addColumn<int>("resizes");
  QTest::addColumn<int>("undone");
  QTest::newRow("once") << 1 << 1;
  QTest::newRow("twice at once") << 2 << 2;
  QTest::newRow("insisting") << 4 << 3;
}

void ZumiWindowTest::sizeSetByTheWindowManagerIsUndone() {
  QFETCH(int, resizes);
  QFETCH(int, undone);
  // Qt on X, with no window manager, may not pass on a second resize that
  // follows the window's own: a real window manager's are in the Weston test.
  if (resizes > 1 && x11Connection() != nullptr) QSKIP("repeated resizes are tried offscreen");
  showAndActivate();
  const QRect placed = window_->geometry();
  const QSize imposed(1012, 703);
  OtherSizesTold told;
  window_->installEventFilter(&told);
  for (int i = 1; i <= resizes; ++i) {
    resizeFromOutside(*window_->windowHandle(), imposed);
    QTRY_COMPARE(told.count(), i);
    const QSize expected = i <= undone ? placed.size() : imposed;
    QTRY_COMPARE(sizeOnTheScreen(*window_->windowHandle()), expected);
    QTRY_COMPARE(window_->size(), expected);
    if (i <= undone) QCOMPARE(window_->geometry(), placed);
  }
}

// Samples the rendered window, where a person looks, not the palette.
void ZumiWindowTest::coloursAsSeen() {
  showAndActivate();
  const QImage shot = window_->grab().toImage();
  QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::black));  // the window, outside every control
  for (const auto& spec : kControls) {
    if (spec.kind != ControlKind::TextBox) continue;
    const QRect box = window_->control(spec.id)->geometry();
    // Inside the frame, left of the centred text.
    QCOMPARE(shot.pixelColor(box.left() + 4, box.center().y()), qt_color(*spec.background));
  }
  get<QLineEdit>(ControlId::TX)->setText("WWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  get<QLineEdit>(ControlId::Nom)->setText("WWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  const QImage text_shot = window_->grab().toImage();
  for (ControlId id : {ControlId::TX, ControlId::Nom}) {
    const auto& spec = zumiras::control_spec(id);
    const QRect box = window_->control(id)->geometry();
    bool text_colour_seen = false;
    for (int x = box.left() + 3; x < box.right() - 3 && !text_colour_seen; ++x) {
      text_colour_seen = text_shot.pixelColor(x, box.center().y()) == qt_color(*spec.text);
    }
    QVERIFY2(text_colour_seen, spec.name.data());
  }
  for (ControlId id : {ControlId::Label1, ControlId::Label2}) {
    const QRect label = window_->control(id)->geometry();
    bool white_seen = false;
    bool black_seen = false;
    for (int x = label.left(); x <= label.right(); ++x) {
      for (int y = label.top(); y <= label.bottom(); ++y) {
        const QColor c = shot.pixelColor(x, y);
        white_seen |= c == QColor(Qt::white);
        black_seen |= c == QColor(Qt::black);
      }
    }
    QVERIFY(white_seen);
    QVERIFY(black_seen);  // transparent: the window's black shows around the caption
  }
  const QRect selector = combo()->geometry();
  QCOMPARE(shot.pixelColor(selector.left() + 4, selector.center().y()), QColor(192, 192, 192));
}

void ZumiWindowTest::textBoxesShowTheirSunkenBorder() {
  showAndActivate();
  const QImage shot = window_->grab().toImage();
  for (ControlId id : {ControlId::Fecha, ControlId::Ind, ControlId::Nom, ControlId::Ciu}) {
    const QRect box = window_->control(id)->geometry();
    const QColor top = shot.pixelColor(box.center().x(), box.top());
    const QColor bottom = shot.pixelColor(box.center().x(), box.bottom());
    QVERIFY2(top != QColor(Qt::black) && bottom != QColor(Qt::black),
             qPrintable(window_->control(id)->objectName()));
    QVERIFY(top.lightness() < bottom.lightness());  // lit from the top left: sunken
  }
}

void ZumiWindowTest::textBoxFramesAreQtsWindowsFrames_data() {
  QTest::addColumn<ControlId>("id");
  QTest::addColumn<bool>("focused");
  for (const auto& spec : kControls) {
    if (spec.kind != ControlKind::TextBox) continue;
    QTest::addRow("%s", spec.name.data()) << spec.id << false;
  }
  QTest::newRow("Hora, focused") << ControlId::Hora << true;
  QTest::newRow("RX, focused") << ControlId::RX << true;
}

// The window paints a text box's frame itself; what it paints must be, pixel
// for pixel, what Qt's own Windows style paints there.
void ZumiWindowTest::textBoxFramesAreQtsWindowsFrames() {
  QFETCH(ControlId, id);
  QFETCH(bool, focused);
  showAndActivate();
  auto* edit = get<QLineEdit>(id);
  if (focused) {
    edit->setFocus();
    QTRY_VERIFY2(edit->hasFocus(), "the text box took the keyboard focus");
  }
  edit->setText("146.760 Mhz");  // no tick runs between the two pictures
  const QImage ours = edit->grab().toImage();
  const std::unique_ptr<QStyle> qt_windows(QStyleFactory::create("Windows"));
  QVERIFY(qt_windows != nullptr);
  QStyle* own_style = edit->style();
  edit->setStyle(qt_windows.get());
  const QImage qts = edit->grab().toImage();
  edit->setStyle(own_style);
  QCOMPARE(ours.size(), qts.size());
  for (int y = 0; y < ours.height(); ++y) {
    for (int x = 0; x < ours.width(); ++x) {
      if (ours.pixel(x, y) != qts.pixel(x, y)) {
        QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3 here, %4 in Qt's style")
                             .arg(x)
                             .arg(y)
                             .arg(ours.pixelColor(x, y).name(), qts.pixelColor(x, y).name())));
      }
    }
  }
}

void ZumiWindowTest::fontsFollowTheTable() {
  for (const auto& spec : kControls) {
    if (spec.kind == ControlKind::Image) continue;
    const QFontInfo info(window_->control(spec.id)->font());
    const QString expected =
        spec.font.family == "Times New Roman" ? "Liberation Serif" : "Liberation Sans";
    QCOMPARE(info.family(), expected);
    QCOMPARE(info.bold(), spec.font.bold);
    QCOMPARE(info.italic(), spec.font.italic);
    QCOMPARE(window_->control(spec.id)->font().pointSizeF(), spec.font.points);
  }
}

void ZumiWindowTest::openedListShowsEveryKeyWhole() {
  showAndActivate();
  combo()->showPopup();
  QAbstractItemView* view = combo()->view();
  QTRY_VERIFY(view->isVisible());
  QCOMPARE(QFontInfo(view->font()).family(), QFontInfo(combo()->font()).family());
  QCOMPARE(view->font().pointSizeF(), combo()->font().pointSizeF());
  QCOMPARE(view->textElideMode(), Qt::ElideNone);
  const QFontMetrics metrics(view->font());
  for (int i = 0; i < combo()->count(); ++i) {
    const QModelIndex index = view->model()->index(i, 0);
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    QVERIFY2(cell.width() >= metrics.horizontalAdvance(combo()->itemText(i)) + 4,
             qPrintable(combo()->itemText(i)));
    QVERIFY(view->viewport()->rect().contains(cell));
  }
  combo()->hidePopup();
}

void ZumiWindowTest::screenReadersHearEachControlByName_data() {
  QTest::addColumn<ControlId>("id");
  QTest::addColumn<QString>("heard");
  QTest::addColumn<QAccessible::Role>("role");
  QTest::newRow("Combo1") << ControlId::Combo1 << QStringLiteral("Repetidora")
                          << QAccessible::ComboBox;
  QTest::newRow("RX") << ControlId::RX << QStringLiteral("Frecuencia de recepción")
                      << QAccessible::EditableText;
  QTest::newRow("TX") << ControlId::TX << QStringLiteral("Frecuencia de transmisión")
                      << QAccessible::EditableText;
  QTest::newRow("Ind") << ControlId::Ind << QStringLiteral("Indicativo")
                       << QAccessible::EditableText;
  QTest::newRow("Nom") << ControlId::Nom << QStringLiteral("Nombre") << QAccessible::EditableText;
  QTest::newRow("Ciu") << ControlId::Ciu << QStringLiteral("Ciudad") << QAccessible::EditableText;
  QTest::newRow("Fecha") << ControlId::Fecha << QStringLiteral("Fecha")
                         << QAccessible::EditableText;
  QTest::newRow("Hora") << ControlId::Hora << QStringLiteral("Hora") << QAccessible::EditableText;
  QTest::newRow("Command1") << ControlId::Command1 << QStringLiteral("Salir")
                            << QAccessible::Button;
  QTest::newRow("Label1") << ControlId::Label1 << QStringLiteral("ZUMIRAS")
                          << QAccessible::StaticText;
  QTest::newRow("Label2") << ControlId::Label2 << QStringLiteral("2004") << QAccessible::StaticText;
  QTest::newRow("Image1") << ControlId::Image1 << QStringLiteral("Icono de Zumiras")
                          << QAccessible::Graphic;
}

// What the accessibility bridge hands a screen reader: a combo box is named by
// its text there, and what it is comes from the label that names it.
void ZumiWindowTest::screenReadersHearEachControlByName() {
  QFETCH(ControlId, id);
  QFETCH(QString, heard);
  QFETCH(QAccessible::Role, role);
  QAccessibleInterface* control = QAccessible::queryAccessibleInterface(window_->control(id));
  QVERIFY(control != nullptr);
  QCOMPARE(control->role(), role);
  if (id == ControlId::Combo1) {
    QCOMPARE(control->text(QAccessible::Name), QStringLiteral("Frecuencias"));
    const auto labels = control->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front().first->text(QAccessible::Name), heard);
  } else {
    QCOMPARE(control->text(QAccessible::Name), heard);
  }
}

// Out of the Tab cycle, yet children of the window that a review of it reads.
void ZumiWindowTest::screenReadersReachTheLabelsAndThePicture() {
  showAndActivate();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(window_.get());
  QStringList shown;
  for (int i = 0; i < window->childCount(); ++i) {
    QAccessibleInterface* child = window->child(i);
    if (!child->state().invisible) shown << child->text(QAccessible::Name);
  }
  for (const char* caption : {"ZUMIRAS", "2004", "Icono de Zumiras", "Salir"}) {
    QVERIFY2(shown.contains(QString::fromUtf8(caption)), caption);
  }
  QVERIFY2(!shown.contains(QStringLiteral("Repetidora")), "the selector's label is never seen");
  for (ControlId id : {ControlId::Label1, ControlId::Label2, ControlId::Image1}) {
    QCOMPARE(window_->control(id)->focusPolicy(), Qt::NoFocus);
  }
}

// A user selecting the time to copy it keeps the selection until the time
// itself changes: the ticks of that second leave the field alone, and so send
// a screen reader nothing.
void ZumiWindowTest::selectionInHoraSurvivesTheTicksOfItsSecond() {
  showAndActivate();
  auto* hora = get<QLineEdit>(ControlId::Hora);
  hora->setFocus();
  for (int attempt = 0; attempt < 5; ++attempt) {
    const QString before = hora->text();
    QTRY_VERIFY_WITH_TIMEOUT(hora->text() != before, 3000);  // a second has just begun
    const QString second = hora->text();
    hora->selectAll();
    QTest::qWait(200);                     // some two hundred ticks
    if (hora->text() != second) continue;  // a slow machine let the second run out
    QCOMPARE(hora->selectedText(), second);
    return;
  }
  QFAIL("no second lasted 200 ms");
}

void ZumiWindowTest::iconIsShown() {
  const QPixmap image = get<QLabel>(ControlId::Image1)->pixmap();
  QCOMPARE(image.size(), QSize(32, 32));
  QVERIFY(image.toImage().hasAlphaChannel());
  const QList<QSize> sizes = window_->windowIcon().availableSizes();
  for (int side : {16, 32, 48}) QVERIFY(sizes.contains(QSize(side, side)));
}

// The window remembers what it wrote into Fecha and Hora, so that a tick need
// not ask Qt for their texts; any other change must still be replaced, the date
// too, whose own text changes only once a day.
void ZumiWindowTest::textChangedByOthersIsReplacedAtTheNextTick_data() {
  QTest::addColumn<ControlId>("field");
  QTest::addColumn<bool>("typed");  // else written by a screen reader
  QTest::newRow("typed into Hora") << ControlId::Hora << true;
  QTest::newRow("typed into Fecha") << ControlId::Fecha << true;
  QTest::newRow("Hora written by a screen reader") << ControlId::Hora << false;
  QTest::newRow("Fecha written by a screen reader") << ControlId::Fecha << false;
}

void ZumiWindowTest::textChangedByOthersIsReplacedAtTheNextTick() {
  QFETCH(ControlId, field);
  QFETCH(bool, typed);
  showAndActivate();
  auto* edit = get<QLineEdit>(field);
  const QString other = QStringLiteral("no es la hora");
  if (typed) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, other);
  } else {
    QAccessible::queryAccessibleInterface(edit)->setText(QAccessible::Value, other);
  }
  QCOMPARE(edit->text(), other);
  // es_UY's long time and short date.
  const QRegularExpression clock_text(field == ControlId::Hora ? "^\\d\\d:\\d\\d:\\d\\d$"
                                                               : "^\\d\\d/\\d\\d/\\d\\d$");
  QTRY_VERIFY2(clock_text.match(edit->text()).hasMatch(), qPrintable(edit->text()));
}

namespace {

// What a user sees of a text box: its text, cursor and selection.
QString seen(const QLineEdit* edit) {
  const QString text = edit->text().size() > 40 ? QStringLiteral("%1... (%2 characters)")
                                                      .arg(edit->text().left(30))
                                                      .arg(edit->text().size())
                                                : edit->text();
  return QStringLiteral("\"%1\", cursor %2, selected %3+%4")
      .arg(text)
      .arg(edit->cursorPosition())
      .arg(edit->selectionStart())
      .arg(edit->selectionLength());
}

// Opens a text box's menu as a right click does and picks the entry that Qt
// calls `entry`.
void pickFromMenu(QLineEdit* edit, const char* entry) {
  const QPoint inside(2, edit->height() / 2);
  QContextMenuEvent event(QContextMenuEvent::Mouse, inside, edit->mapToGlobal(inside));
  QApplication::sendEvent(edit, &event);
  QMenu* menu = nullptr;
  QTRY_VERIFY2((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr,
               "the text box's menu opening");
  const QString name = QCoreApplication::translate("QLineEdit", entry);
  const QList<QAction*> actions = menu->actions();
  const auto action = std::find_if(actions.begin(), actions.end(), [&](const QAction* action) {
    return action->text().section('\t', 0, 0) == name;
  });
  QVERIFY2(action != actions.end() && (*action)->isEnabled(),
           qPrintable(name + " in the menu, enabled"));
  menu->close();
  (*action)->trigger();
}

// The edits one key chord makes; a paste's brings `payload` from the clipboard.
struct Chord {
  const char* how;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  bool pastes;
};
const Chord kChords[] = {
    {"Delete", Qt::Key_Delete, Qt::NoModifier, false},
    {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, false},
    {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, false},
    {"Ctrl+K", Qt::Key_K, Qt::ControlModifier, false},
    {"Ctrl+U", Qt::Key_U, Qt::ControlModifier, false},
    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, false},
    {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, false},
    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, true},
    {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, true},
};

// The edits a user makes, by the keys, buttons and menu entries that make them;
// `payload` is what a paste, a drop or an input method brings.
void makeEdit(QLineEdit* edit, const QString& how, const QString& payload) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const auto chord = std::find_if(std::begin(kChords), std::end(kChords),
                                  [&](const Chord& chord) { return how == chord.how; });
  if (chord != std::end(kChords)) {
    if (chord->pastes) clipboard->setText(payload);
    QTest::keyClick(edit, chord->key, chord->modifiers);
    return;
  }
  const QPoint left_edge(2, edit->height() / 2);
  if (how == "typed") {
    type(edit, "abc");
  } else if (how == "typed, then Backspace") {
    type(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Backspace);
  } else if (how == "Backspace thrice") {
    for (int i = 0; i < 3; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
  } else if (how == "typed over, then Ctrl+V") {
    type(edit, "x");
    edit->selectAll();
    clipboard->setText(payload);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  } else if (how == "menu Cut") {
    pickFromMenu(edit, "Cu&t");
  } else if (how == "menu Paste") {
    clipboard->setText(payload);
    pickFromMenu(edit, "&Paste");
  } else if (how == "menu Delete") {
    pickFromMenu(edit, "Delete");
  } else if (how == "middle click") {
    clipboard->setText(payload, QClipboard::Selection);
    QTest::mouseClick(edit, Qt::MiddleButton, {}, left_edge);
  } else if (how == "dropped") {
    QMimeData dragged;
    dragged.setText(payload);
    QDragEnterEvent enter(left_edge, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDropEvent drop(left_edge, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
  } else if (how == "input method") {
    QInputMethodEvent commit;
    commit.setCommitString(payload);
    QApplication::sendEvent(edit, &commit);
  } else {
    QFAIL(qPrintable("no edit " + how));
  }
}

double mebibytes(std::size_t bytes, std::size_t less) {
  return (double(bytes) - double(less)) / (1 << 20);
}

// Bytes the heap holds, as the allocator counts them.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
#endif
}

}  // namespace

// Each edit, its undo and its redo leave a text box as Qt's own line edit
// leaves it, undo taking back the whole edit (a run of typed characters too).
void ZumiWindowTest::editsAsQtMakesThemWithOneUndo_data() {
  QTest::addColumn<ControlId>("field");
  QTest::addColumn<QString>("how");
  QTest::addColumn<int>("selectionStart");  // and the cursor there when nothing is selected
  QTest::addColumn<int>("selectionLength");
  QTest::addColumn<QString>("payload");
  QTest::addColumn<bool>("fromTheMenu");  // undone and redone there, else by keys
  const QString pasted = QStringLiteral("PEGADO");
  const QString long_commit(100, QChar(0xF1));
  struct Row {
    const char* how;
    int start;
    int length;
  };
  for (const Row& row :
       {Row{"typed", 11, 0}, Row{"typed", 3, 4}, Row{"typed, then Backspace", 11, 0},
        Row{"Backspace thrice", 11, 0}, Row{"Backspace thrice", 3, 4}, Row{"Delete", 0, 0},
        Row{"Delete", 3, 4}, Row{"Ctrl+Backspace", 11, 0}, Row{"Ctrl+Backspace", 11, -4},
        Row{"Ctrl+Delete", 0, 0}, Row{"Ctrl+K", 4, 0}, Row{"Ctrl+U", 4, 0}, Row{"Ctrl+X", 3, 4},
        Row{"Shift+Delete", 7, -4}, Row{"Ctrl+V", 11, 0}, Row{"Ctrl+V", 0, 11},
        Row{"Shift+Insert", 3, 4}, Row{"middle click", 5, 0}, Row{"dropped", 11, 0}}) {
    for (ControlId field : {ControlId::RX, ControlId::Combo1}) {
      QTest::addRow("%s, %s at %d%+d", zumiras::control_spec(field).name.data(), row.how, row.start,
                    row.length)
          << field << QString(row.how) << row.start << row.length << pasted << false;
    }
  }
  QTest::newRow("RX, input method") << ControlId::RX << "input method" << 3 << 4
                                    << QString::fromUtf8(
                                           "\xC3\xB1"
                                           "and\xC3\xBA")
                                    << false;
  QTest::newRow("RX, input method, long")
      << ControlId::RX << "input method" << 3 << 4 << long_commit << false;
  QTest::newRow("Combo1, input method, long")
      << ControlId::Combo1 << "input method" << 0 << 0 << long_commit << false;
  for (const char* how : {"menu Cut", "menu Paste", "menu Delete"}) {
    QTest::addRow("RX, %s", how) << ControlId::RX << QString(how) << 3 << 4 << pasted << true;
  }
  QTest::newRow("RX, typed, undone and redone from the menu")
      << ControlId::RX << "typed" << 11 << 0 << pasted << true;
}

void ZumiWindowTest::editsAsQtMakesThemWithOneUndo() {
  QFETCH(ControlId, field);
  QFETCH(QString, how);
  QFETCH(int, selectionStart);
  QFETCH(int, selectionLength);
  QFETCH(QString, payload);
  QFETCH(bool, fromTheMenu);
  showAndActivate();
  QLineEdit* ours = field == ControlId::Combo1 ? combo()->lineEdit() : get<QLineEdit>(field);
  QLineEdit qts;  // Qt's own, beside the window, of the same size and font
  qts.setMaxLength(ours->maxLength());
  qts.setFont(ours->font());
  qts.setAlignment(ours->alignment());
  qts.setFrame(ours->hasFrame());
  qts.resize(ours->size());
  qts.show();
  QVERIFY(QTest::qWaitForWindowExposed(&qts));
  QClipboard* clipboard = QGuiApplication::clipboard();
  QStringList clipboards;
  for (QLineEdit* edit : {&qts, ours}) {
    edit->setText("146.760 Mhz");
    edit->setFocus();
    if (selectionLength == 0) {
      edit->setCursorPosition(selectionStart);
    } else {
      edit->setSelection(selectionStart, selectionLength);
    }
    clipboard->setText("antes");
    makeEdit(edit, how, payload);
    clipboards << clipboard->text();
  }
  QCOMPARE(seen(ours), seen(&qts));
  QCOMPARE(clipboards.back(), clipboards.front());  // what a cut took
  const QString edited = seen(ours);
  for (QLineEdit* edit : {&qts, ours}) {
    if (fromTheMenu) {
      pickFromMenu(edit, "&Undo");
    } else {
      QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    }
  }
  QCOMPARE(seen(ours), seen(&qts));
  for (QLineEdit* edit : {&qts, ours}) {
    if (fromTheMenu) {
      pickFromMenu(edit, "&Redo");
    } else {
      QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
  }
  QCOMPARE(seen(ours), seen(&qts));
  QCOMPARE(seen(ours), edited);
}

// A long line pasted, dropped or committed over the whole text again and
// again, taken back and put back each time: the heap holds the text and the
// one it would undo to, however many times; once the program writes the field,
// not even those. Qt's line edit kept 16 bytes for each character inserted or
// removed: 2 MiB more a round for this line of 64 Ki characters, which a
// build under qemu-user lays out in seconds where one of 1 Mi took minutes.
void ZumiWindowTest::memoryFollowsTheTextNotTheEdits_data() {
  QTest::addColumn<ControlId>("field");
  QTest::addColumn<QString>("how");
  for (const char* how : {"Ctrl+V", "Shift+Insert", "menu Paste", "typed over, then Ctrl+V",
                          "dropped", "input method", "middle click"}) {
    QTest::addRow("RX, %s", how) << ControlId::RX << QString(how);
  }
  QTest::newRow("Combo1, Ctrl+V") << ControlId::Combo1 << "Ctrl+V";
  QTest::newRow("Combo1, input method") << ControlId::Combo1 << "input method";
}

void ZumiWindowTest::memoryFollowsTheTextNotTheEdits() {
  QFETCH(ControlId, field);
  QFETCH(QString, how);
  if (how == "middle click" && !QGuiApplication::clipboard()->supportsSelection()) {
    QSKIP("no X selection on this platform");
  }
  constexpr std::size_t kSlack = 512 << 10;
  showAndActivate();
  QLineEdit* edit = field == ControlId::Combo1 ? combo()->lineEdit() : get<QLineEdit>(field);
  edit->setFocus();
  const QString line(1 << 16, QChar('x'));
  QGuiApplication::clipboard()->setText(line);
  const std::size_t before = heapInUse();
  std::size_t after_two = 0;  // from then on, the undo too holds a line
  for (int round = 1; round <= 6; ++round) {
    edit->selectAll();
    if (how == "dropped" || how == "middle click") QTest::keyClick(edit, Qt::Key_Delete);
    makeEdit(edit, how, line);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(edit->text().size(), std::min(line.size(), qsizetype(edit->maxLength())));
    if (round == 2) after_two = heapInUse();
  }
  const std::size_t after_last = heapInUse();
  QVERIFY2(after_last < after_two + kSlack,
           qPrintable(QStringLiteral("%1 MiB more on the heap after six rounds than after two")
                          .arg(mebibytes(after_last, after_two), 0, 'f', 1)));
  clickItem("146.760 Mhz");
  const std::size_t after_pick = heapInUse();
  QVERIFY2(after_pick < before + kSlack,
           qPrintable(QStringLiteral("%1 MiB more on the heap after the pick than before the edits")
                          .arg(mebibytes(after_pick, before), 0, 'f', 1)));
}

QTEST_MAIN(ZumiWindowTest)
#include "zumi_window_test.moc"
