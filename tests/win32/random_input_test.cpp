// Random input, as a careless user gives it, to the built zumiras.exe: keys,
// clicks of all three buttons anywhere in the window, wheel turns over the
// selector and pastes of a 1 MiB line, sent through SendInput as the
// keyboard and mouse send them, drawn from a seeded generator, so the same
// seed sends the same input. "Salir", the close box and the system menu may
// end the program, which is then started again; nothing else may end it, and
// every end has status 0. Afterwards a pick shows its entry's five texts, and
// Fecha and Hora show the clock again once typed into.
// ZUMIRAS_RANDOM_INPUT_SEED replays another seed.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/zumi_window.h"
#include "tests/win32/program_process.h"

namespace zumiras {
namespace {

using test::Program;
using test::text_of;

constexpr std::uint32_t kDefaultSeed = 20261226;
constexpr int kEvents = 80;  // a short run: a few seconds of input
constexpr std::size_t kPastedCharacters = std::size_t{1} << 20;

// Keys, and chords of keys, a careless user presses.
const std::vector<std::vector<WORD>> kKeys = {
    {VK_TAB},
    {VK_LEFT},
    {VK_RIGHT},
    {VK_UP},
    {VK_DOWN},
    {VK_HOME},
    {VK_END},
    {VK_PRIOR},
    {VK_NEXT},
    {VK_RETURN},
    {VK_ESCAPE},
    {VK_F1},
    {VK_F4},
    {VK_F10},
    {VK_SHIFT, VK_F10},
    {VK_APPS},
    {VK_CONTROL, 'A'},
    {VK_CONTROL, 'C'},
    {VK_CONTROL, 'X'},
    {VK_CONTROL, 'V'},
    {VK_CONTROL, 'Z'},
    {VK_SHIFT, VK_INSERT},
    {VK_MENU, VK_UP},
    {VK_MENU, VK_DOWN},
};
constexpr wchar_t kTyped[] =
    L"abcdefghijklmnopqrstuvwxyz0123456789\u00f1\u00f1\u00f1\u00f1\u00f1\u00f1";

struct PickRow {
  int place;  // in the selector's list
  std::array<const wchar_t*, 5> texts;
};
const PickRow kPicks[] = {
    {9, {L"146.760 Mhz", L"146.160 Mhz", L"C X 1 A X X", L"RADIO CLUB URUGUAYO", L"MONTEVIDEO"}},
    {4, {L"146.610 Mhz", L"146.010 Mhz", L"C X 1 K X X", L"RADIO CLUB ARTIGAS", L"ARTIGAS"}},
    {28,
     {L"Gracias por los aportes de:", L"MARTIN", L"https://zumiras.example.org", L"DIEGO - CX9ZZZ",
      L"LUCIA - CX7QQQ"}},
};
constexpr std::array kShownFields{ControlId::RX, ControlId::TX, ControlId::Ind, ControlId::Nom,
                                  ControlId::Ciu};

std::uint32_t seed() {
  char value[32]{};
  const DWORD length = GetEnvironmentVariableA("ZUMIRAS_RANDOM_INPUT_SEED", value, sizeof value);
  return length > 0 && length < sizeof value ? std::strtoul(value, nullptr, 10) : kDefaultSeed;
}

// The same numbers from the same seed with any compiler: the engine's output
// is fixed by the standard, the distributions' is not.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
  POINT point_in(const RECT& r) {
    const int x = r.left + below(r.right - r.left);
    return {x, r.top + below(r.bottom - r.top)};
  }

 private:
  std::mt19937 engine_;
};

bool extended(WORD key) {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_HOME ||
         key == VK_END || key == VK_PRIOR || key == VK_NEXT || key == VK_INSERT || key == VK_APPS;
}

INPUT key_input(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}

void send(std::vector<INPUT> inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void press(const std::vector<WORD>& chord) {
  std::vector<INPUT> inputs;
  for (WORD key : chord) inputs.push_back(key_input(key, false));
  for (auto key = chord.rbegin(); key != chord.rend(); ++key)
    inputs.push_back(key_input(*key, true));
  send(inputs);
}

void type(wchar_t character) {
  INPUT down{};
  down.type = INPUT_KEYBOARD;
  down.ki.wScan = character;
  down.ki.dwFlags = KEYEVENTF_UNICODE;
  INPUT up = down;
  up.ki.dwFlags |= KEYEVENTF_KEYUP;
  send({down, up});
}

void mouse(POINT at, DWORD flags, DWORD data = 0) {
  SetCursorPos(at.x, at.y);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  send({input});
}

void click(POINT at, int button) {
  constexpr DWORD kDown[] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_RIGHTDOWN};
  constexpr DWORD kUp[] = {MOUSEEVENTF_LEFTUP, MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_RIGHTUP};
  mouse(at, kDown[button]);
  mouse(at, kUp[button]);
}

void put_on_clipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
  CloseClipboard();
}

bool inside(POINT p, const RECT& r) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A control's place in the client area, in pixels at 96 dots per inch.
RECT pixels_of(ControlId id) {
  for (const ControlSpec& spec : kControls) {
    if (spec.id != id) continue;
    const TwipRect& r = spec.rect;
    return {r.left / kTwipsPerPixel, r.top / kTwipsPerPixel, (r.left + r.width) / kTwipsPerPixel,
            (r.top + r.height) / kTwipsPerPixel};
  }
  return {};
}

const RECT kClient{0, 0, kWindow.client_width / kTwipsPerPixel,
                   kWindow.client_height / kTwipsPerPixel};
constexpr POINT kBackground{5, 50};  // the window's own black, beside the picture

struct Event {
  enum Kind { Key, Typed, Click, Wheel, Paste, CloseBox } kind;
  int which = 0;  // the key, character, button (0 left, 1 middle, 2 right) or wheel turns
  POINT at{};     // in the client area
};

std::vector<Event> draw_events(Draw& draw, int count) {
  std::vector<Event> events;
  for (int i = 0; i < count; ++i) {
    const int roll = draw.below(1000);
    if (roll < 580) {
      events.push_back(
          draw.below(10) < 6
              ? Event{Event::Key, draw.below(static_cast<int>(kKeys.size()))}
              : Event{Event::Typed, draw.below(static_cast<int>(std::size(kTyped) - 1))});
    } else if (roll < 860) {
      constexpr int kButtons[] = {0, 0, 0, 1, 2};
      events.push_back({Event::Click, kButtons[draw.below(5)], draw.point_in(kClient)});
    } else if (roll < 940) {
      const int turns = (1 + draw.below(3)) * (draw.below(2) ? 1 : -1);
      events.push_back({Event::Wheel, turns, draw.point_in(pixels_of(ControlId::Combo1))});
    } else if (roll < 985) {
      events.push_back({Event::Paste, draw.below(2)});
    } else if (roll < 995) {
      events.push_back({Event::Click, 0, draw.point_in(pixels_of(ControlId::Command1))});
    } else {
      events.push_back({Event::CloseBox});
    }
  }
  return events;
}

std::wstring pasted_line(Draw& draw) {
  constexpr wchar_t kAlphabet[] =
      L"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789.-";
  std::wstring line(kPastedCharacters, L' ');
  for (wchar_t& c : line) c = kAlphabet[draw.below(static_cast<int>(std::size(kAlphabet) - 1))];
  return line;
}

// The program under the input, started again after each end the input may cause.
class Session {
 public:
  Session() { start(); }
  // A program the input left in a state where it cannot close (a message
  // box of a failure) is ended, so the test ends.
  ~Session() {
    if (!running()) return;
    PostMessageW(program_.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(program_.process.hProcess, 20'000) == WAIT_TIMEOUT) {
      ADD_FAILURE() << "the program did not end on WM_CLOSE";
      TerminateProcess(program_.process.hProcess, 1);
    }
    test::wait_for_exit(program_);
  }

  HWND window() const { return program_.window; }
  HWND control(ControlId id) const {
    return GetDlgItem(program_.window, ZumiWindow::command_id(id));
  }
  int ends() const { return ends_; }

  // Clicks "Salir": the exit status, or nothing while the program still runs.
  std::optional<DWORD> click_salir() {
    const RECT r = pixels_of(ControlId::Command1);
    click(on_screen({(r.left + r.right) / 2, (r.top + r.bottom) / 2}), 0);
    if (settled(20'000)) return std::nullopt;
    return test::wait_for_exit(program_);
  }

  POINT on_screen(POINT client) const {
    ClientToScreen(program_.window, &client);
    return client;
  }

  GUITHREADINFO thread_info() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(program_.process.dwThreadId, &info);
    return info;
  }

  // Whether the program has handled what was sent, and is still running. A
  // message sent to it is handled before the input queued for it, so an end
  // the input may cause is waited for a while: `ending_ms`.
  bool settled(DWORD ending_ms = 0) {
    Sleep(15);
    DWORD_PTR result = 0;
    const bool answered =
        SendMessageTimeoutW(program_.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 30'000, &result) != 0;
    // Without its window, the program is on its way out.
    const bool window_gone = !IsWindow(program_.window);
    if (!answered && !window_gone) ADD_FAILURE() << "the program did not answer within 30 s";
    WaitForSingleObject(program_.process.hProcess, window_gone ? 20'000 : ending_ms);
    return running();
  }

  // Sends event `number`; false if it ended the program where it may not.
  bool handle(int number, const Event& event, const std::wstring& pasted) {
    const bool menu = in_menu();  // the system menu's "Cerrar" may be chosen
    bool may_end = menu;
    send(event, pasted, may_end);
    if (settled(may_end ? (menu ? 300 : 2'000) : 0)) return true;
    const DWORD status = test::wait_for_exit(program_);
    constexpr const char* kKinds[] = {"key", "typed", "click", "wheel", "paste", "close box"};
    EXPECT_TRUE(may_end) << "event " << number << " (" << kKinds[event.kind] << " " << event.which
                         << ") ended the program, which only Salir, the close box or the system"
                         << " menu may; exit status " << status;
    EXPECT_EQ(status, 0u) << "the end after event " << number;
    if (!may_end || status != 0) return false;
    ++ends_;
    start();
    return program_.window != nullptr;
  }

 private:
  bool running() const {
    return program_.process.hProcess != nullptr &&
           WaitForSingleObject(program_.process.hProcess, 0) == WAIT_TIMEOUT;
  }
  bool in_menu() const {
    return (thread_info().flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) != 0;
  }

  void start() {
    program_ = test::start_program();
    ASSERT_NE(program_.window, nullptr) << "start " << ends_ + 1;
    close_box_ = find_close_box();
  }

  // The close box, found as the window itself finds it: by hit-testing its
  // title bar from the right.
  POINT find_close_box() const {
    RECT frame{};
    GetWindowRect(program_.window, &frame);
    const POINT client_top = on_screen({0, 0});
    for (int y = frame.top; y < client_top.y; ++y) {
      for (int x = frame.right - 1; x > frame.right - 60; --x) {
        const LRESULT hit = SendMessageW(program_.window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
        if (hit == HTCLOSE) return {x - 4, y + 4};
      }
    }
    ADD_FAILURE() << "no close box on the title bar";
    return {};
  }

  void send(const Event& event, const std::wstring& pasted, bool& may_end) {
    if ((event.kind == Event::Key || event.kind == Event::Typed || event.kind == Event::Paste) &&
        GetForegroundWindow() != program_.window && !in_menu()) {
      click(on_screen(kBackground), 0);  // as a user takes the window back
    }
    switch (event.kind) {
      case Event::Key:
        may_end = may_end || (kKeys[event.which].front() == VK_RETURN &&
                              thread_info().hwndFocus == control(ControlId::Command1));
        press(kKeys[event.which]);
        break;
      case Event::Typed:
        type(kTyped[event.which]);
        break;
      case Event::Click:
        may_end = may_end || (event.which == 0 && inside(event.at, pixels_of(ControlId::Command1)));
        click(on_screen(event.at), event.which);
        break;
      case Event::Wheel:
        for (int turn = 0; turn < std::abs(event.which); ++turn) {
          mouse(on_screen(event.at), MOUSEEVENTF_WHEEL,
                static_cast<DWORD>(event.which > 0 ? WHEEL_DELTA : -WHEEL_DELTA));
        }
        break;
      case Event::Paste:
        put_on_clipboard(pasted);
        press(event.which ? std::vector<WORD>{VK_SHIFT, VK_INSERT}
                          : std::vector<WORD>{VK_CONTROL, 'V'});
        break;
      case Event::CloseBox:
        may_end = true;
        click(close_box_, 0);
        break;
    }
  }

  Program program_;
  POINT close_box_{};
  int ends_ = 0;
};

template <typename Condition>
bool wait_until(Condition condition, DWORD milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    Sleep(10);
  }
  return true;
}

std::wstring clock_text(ControlId id) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  wchar_t text[64]{};
  if (id == ControlId::Fecha) {
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, text, 64, nullptr);
  } else {
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &now, nullptr, text, 64);
  }
  return text;
}

void pick(Session& session, const PickRow& row) {
  for (int i = 0; i < 3; ++i) {
    press({VK_ESCAPE});  // what the input left open
    session.settled();
  }
  click(session.on_screen({40, 18}), 0);
  press({VK_F4});
  session.settled();
  // Home and End move the edit part's caret; the pages move in the list.
  for (int i = 0; i < 3; ++i) press({VK_PRIOR});
  for (int i = 0; i < row.place; ++i) press({VK_DOWN});
  press({VK_RETURN});
  const auto shown = [&] {
    for (std::size_t i = 0; i < kShownFields.size(); ++i) {
      if (text_of(session.window(), kShownFields[i]) != row.texts[i]) return false;
    }
    return true;
  };
  EXPECT_TRUE(wait_until(shown, 20'000))
      << "picking " << testing::PrintToString(std::wstring(row.texts[0])) << ": RX shows "
      << testing::PrintToString(text_of(session.window(), ControlId::RX));
}

// Types into Fecha or Hora; the field must show the clock again.
void type_into(Session& session, ControlId id) {
  const RECT r = pixels_of(id);
  click(session.on_screen({(r.left + r.right) / 2, (r.top + r.bottom) / 2}), 0);
  ASSERT_TRUE(
      wait_until([&] { return session.thread_info().hwndFocus == session.control(id); }, 20'000));
  press({'X'});
  press({'X'});
  EXPECT_TRUE(wait_until(
      [&] {
        const std::wstring before = clock_text(id);
        const std::wstring shown = text_of(session.window(), id);
        return shown == before || shown == clock_text(id);
      },
      5'000))
      << "it shows " << testing::PrintToString(text_of(session.window(), id));
}

// The tests share one Wine session: the pointer goes back where it was, as a
// dropped list selects the item under it.
struct PointerKept {
  POINT at{};
  PointerKept() { GetCursorPos(&at); }
  ~PointerKept() { SetCursorPos(at.x, at.y); }
};

TEST(RandomInput, LeavesTheProgramWorking) {
  const PointerKept pointer;
  const std::uint32_t seed_used = seed();
  std::printf("seed %u: replay with ZUMIRAS_RANDOM_INPUT_SEED=%u\n", seed_used, seed_used);
  Draw draw(seed_used);
  const std::vector<Event> events = draw_events(draw, kEvents);
  const PickRow& row = kPicks[draw.below(static_cast<int>(std::size(kPicks)))];
  const std::wstring pasted = pasted_line(draw);

  Session session;
  ASSERT_NE(session.window(), nullptr);
  const ULONGLONG began = GetTickCount64();
  for (int number = 1; number <= kEvents; ++number) {
    ASSERT_TRUE(session.handle(number, events[number - 1], pasted)) << "seed " << seed_used;
  }
  std::printf("%d events in %.1f s; the program ended %d times, each with status 0\n", kEvents,
              static_cast<double>(GetTickCount64() - began) / 1000, session.ends());
  pick(session, row);
  type_into(session, ControlId::Fecha);
  type_into(session, ControlId::Hora);
  EXPECT_EQ(session.click_salir(), std::optional<DWORD>(0)) << "Salir, at the end";
}

}  // namespace
}  // namespace zumiras
