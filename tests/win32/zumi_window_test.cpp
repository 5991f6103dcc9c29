// The real ZUMI window, created in this process and driven through Windows'
// own messages; every expectation is read back from the controls.
#include "platform/win32/zumi_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "directory/directory.h"
#include "platform/win32/windows_clock.h"
#include "tests/win32/window_driver.h"

namespace zumiras {
namespace {

using test::wide;
using test::window_text;

// RX, TX, Ind, Nom, Ciu is also the order of the texts in a FiveTexts. display() fills index i
// from kDisplayFields[i], so a change of order here must be made in each expected FiveTexts as
// well.
constexpr std::array<ControlId, 5> kDisplayFields{ControlId::RX, ControlId::TX, ControlId::Ind,
                                                  ControlId::Nom, ControlId::Ciu};
using FiveTexts = std::array<std::wstring, 5>;

// Every second from `first` to `last`, as the date or time text shows it.
std::vector<std::wstring> texts_between(const SYSTEMTIME& first, const SYSTEMTIME& last,
                                        bool date) {
  // The expected texts come from WindowsDateTimeFormat and not from literals, so no date or time
  // pattern is fixed in the tests.
  const WindowsDateTimeFormat format;
  FILETIME from{}, to{};
  // Neither this call nor FileTimeToSystemTime converts between time zones, so local times go in
  // and local times come out.
  SystemTimeToFileTime(&first, &from);
  SystemTimeToFileTime(&last, &to);
  // A FILETIME is two 32-bit halves counting units of 100 ns. Joined in a ULARGE_INTEGER they can
  // be added to and compared as one number, and 10'000'000 of them make a second.
  ULARGE_INTEGER at{{from.dwLowDateTime, from.dwHighDateTime}};
  const ULARGE_INTEGER end{{to.dwLowDateTime, to.dwHighDateTime}};
  std::vector<std::wstring> texts;
  // The steps keep the milliseconds of `first`, so the loop runs one second past `last`. From
  // 10:00:00.900 to 10:00:02.100 the steps are 00.900, 01.900 and 02.900; without the extra second
  // the last one would be left out and the text for 10:00:02 with it. The list may therefore also
  // hold the second after `last`.
  for (; at.QuadPart <= end.QuadPart + 10'000'000; at.QuadPart += 10'000'000) {
    const FILETIME time{at.LowPart, at.HighPart};
    SYSTEMTIME st{};
    FileTimeToSystemTime(&time, &st);
    const LocalDateTime local{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
    texts.push_back(wide(date ? format.short_date(local) : format.long_time(local)));
  }
  return texts;
}

SYSTEMTIME local_time() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}

bool contains(const std::vector<std::wstring>& texts, const std::wstring& text) {
  return std::ranges::find(texts, text) != texts.end();
}

// A new ZUMI, as the program creates it, with a driver; destroyed at the end.
class Zumi {
 public:
  // The window is destroyed by hand while the driver still exists; left to the members' own order,
  // the driver would go first. The message queue belongs to the thread, so a quit message left in
  // it would be met by the next Zumi of the same run.
  ~Zumi() {
    window_.reset();
    driver.pump();  // takes the quit message of the window's end
  }

  ZumiWindow& window() { return *window_; }
  // Null once the window has ended, which the tests of the end rely on.
  HWND handle() const { return window_ ? window_->handle() : nullptr; }
  HWND control(ControlId id) const { return window_->control(id); }
  FiveTexts display() const {
    FiveTexts shown;
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = driver.text(kDisplayFields[i]);
    return shown;
  }
  // The date and time fields show the clock of a moment since `first`.
  void expect_clock_texts_since(const SYSTEMTIME& first) const {
    // `last` is taken before the fields are read, so the clock may step on in between. The extra
    // second that texts_between adds covers that step.
    const SYSTEMTIME last = local_time();
    EXPECT_TRUE(contains(texts_between(first, last, true), driver.text(ControlId::Fecha)))
        << testing::PrintToString(driver.text(ControlId::Fecha));
    EXPECT_TRUE(contains(texts_between(first, last, false), driver.text(ControlId::Hora)))
        << testing::PrintToString(driver.text(ControlId::Hora));
  }

  // Members are initialised in the order they are declared, so this moment is taken before window_
  // is created. That makes it a lower bound for the clock the window shows from the start.
  const SYSTEMTIME before_creation = local_time();

 private:
  // Must stay above `driver`, whose initialiser dereferences it.
  std::unique_ptr<ZumiWindow> window_ = std::make_unique<ZumiWindow>();

 public:
  test::WindowDriver driver{*window_};
};

// Turns a ControlId into a plain function, so that a table row can hold it in the same HWND
// (*)(Zumi&) field as a lambda that looks up a part of the combo box.
template <ControlId id>
HWND control_of(Zumi& zumi) {
  return zumi.control(id);
}

// The edit part and the list of a combo box are windows of their own and have no ControlId; `part`
// chooses which handle of COMBOBOXINFO to return. If the call fails, the zeroed structure gives a
// null handle.
HWND combo_part(Zumi& zumi, HWND COMBOBOXINFO::*part) {
  COMBOBOXINFO info{};
  // GetComboBoxInfo fails unless the size is filled in first.
  info.cbSize = sizeof info;
  GetComboBoxInfo(zumi.control(ControlId::Combo1), &info);
  return info.*part;
}

// --- Start ---------------------------------------------------------------

TEST(ZumiWindow, StartsWithTheKeysListedNothingPickedAndTheClockShownBeforeShowing) {
  Zumi zumi;
  EXPECT_FALSE(IsWindowVisible(zumi.handle()));
  zumi.expect_clock_texts_since(zumi.before_creation);

  HWND combo = zumi.control(ControlId::Combo1);
  // The selector shows a text of its own while no item is selected, so its text and its selection
  // are checked separately.
  EXPECT_EQ(window_text(combo), L"Frecuencias");
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  // An ASSERT, because the loops and the indexes below count on 29 items.
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 29);
  std::vector<std::wstring> items;
  for (int i = 0; i < 29; ++i) {
    // CB_GETLBTEXTLEN does not count the terminating null, but CB_GETLBTEXT writes one. It lands
    // on the string's own terminator, just past the characters reserved here.
    std::wstring item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)), L'\0');
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
    items.push_back(item);
  }
  // Compared position by position, so a sorted list would fail even with the right items in it.
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i], wide(directory_table()[i].key)) << "item " << i;
  }
  // Literal checks beside the comparison with the table, since window and table could change
  // together. Items 4 and 5 differ by the final full stop alone, and both must be kept, in this
  // order.
  EXPECT_EQ(items.front(), L"53.500 Mhz");
  EXPECT_EQ(items[4], L"146.610 Mhz.");
  EXPECT_EQ(items[5], L"146.610 Mhz");
  EXPECT_EQ((std::vector<std::wstring>(items.end() - 4, items.end())),
            (std::vector<std::wstring>{L"RCU", L"CUV", L"RGS", L"PRG"}));
  EXPECT_EQ(zumi.display(), FiveTexts{});

  zumi.driver.show();
  EXPECT_TRUE(IsWindowVisible(zumi.handle()));
  // Checked again because showing the window must neither pick an item nor clear the selector's
  // text.
  EXPECT_EQ(window_text(combo), L"Frecuencias");
  EXPECT_EQ(zumi.display(), FiveTexts{});
}

// --- Picks -----------------------------------------------------------------

struct Action {
  // Tells which of the two fields below is in use; click() leaves `key` 0 and key() leaves `item`
  // null.
  enum { kClick, kKey } how;
  const wchar_t* item;  // kClick: the list item clicked
  UINT key;             // kKey: pressed in the selector
};
Action click(const wchar_t* item) { return {Action::kClick, item, 0}; }
Action key(UINT key) { return {Action::kKey, nullptr, key}; }

// One case: the actions are carried out in order on a new window, then the selector's text and the
// five fields are compared.
struct PickRow {
  const char* name;
  std::vector<Action> actions;
  std::wstring shown_key;  // the selector's text afterwards
  FiveTexts fields;
};

// Takes the expected text from the directory entry itself, so a change to the credits needs no
// change here. The lookup is dereferenced at once, so the key PRG has to stay in the directory.
std::wstring credits(std::string_view DirectoryEntry::*field) {
  return wide(find_by_key("PRG")->*field);
}

// Shared by several tests as the result of picking 146.760 Mhz.
const FiveTexts k146760{L"146.760 Mhz", L"146.160 Mhz", L"C X 1 A X X", L"RADIO CLUB URUGUAYO",
                        L"MONTEVIDEO"};
// The entry for the key with the full stop. Its first two texts equal those of kCram, the entry
// without it; the other three tell which of the two near-identical keys was really looked up.
const FiveTexts kArtigas{L"146.610 Mhz", L"146.010 Mhz", L"C X 1 K X X", L"RADIO CLUB ARTIGAS",
                         L"ARTIGAS"};
const FiveTexts kCram{L"146.610 Mhz", L"146.010 Mhz", L"C X 1 C X X", L"CRAM", L"MONTEVIDEO"};

// The rows are built on the first call, from inside a test, and not while the program's globals
// are still being initialised. They copy constants such as kArtigas and look up the directory
// through credits().
const std::vector<PickRow>& pick_rows() {
  // The rows pair cases that are easy to confuse: the two 146.610 keys reached by mouse, by Down
  // and by Up, and a pick after PRG, whose texts fill all five fields and would show up if one
  // were left behind. With nothing picked, the first Down gives 53.500 Mhz, so two Downs in the
  // opened list end on the second item, 145.210 Mhz.
  static const std::vector<PickRow> rows{
      {"mouse: 146.760", {click(L"146.760 Mhz")}, L"146.760 Mhz", k146760},
      {"mouse: 146.610 with the full stop", {click(L"146.610 Mhz.")}, L"146.610 Mhz.", kArtigas},
      {"mouse: 146.610 right after 146.610.",
       {click(L"146.610 Mhz."), click(L"146.610 Mhz")},
       L"146.610 Mhz",
       kCram},
      {"mouse: the shown item again",
       {click(L"CUV"), click(L"CUV")},
       L"CUV",
       {L"145.390 - 433.700", L"145.390 - 433.700", L"C X 5 B X X", L"CLUB URUGUAYO DE VHF",
        L"MONTEVIDEO"}},
      {"mouse: PRG shows the credits",
       {click(L"PRG")},
       L"PRG",
       {L"Gracias por los aportes de:", credits(&DirectoryEntry::TX), credits(&DirectoryEntry::Ind),
        credits(&DirectoryEntry::Nom), credits(&DirectoryEntry::Ciu)}},
      {"mouse: a repeater after PRG replaces all five",
       {click(L"PRG"), click(L"RGS")},
       L"RGS",
       {L"7.270 - 29.270 - 147.000 - 432.270", L"7.270 - 29.270 - 146.400", L"C X 9 B X X",
        L"RADIO GRUPO SUR", L"MONTEVIDEO"}},
      {"keys: Down from nothing picks the first key",
       {key(VK_DOWN)},
       L"53.500 Mhz",
       {L"53.500 Mhz", L"52.500 Mhz", L"C X 3 A X X", L"RADIO GRUPO SUR", L"MONTEVIDEO"}},
      {"keys: Down from 146.610. to 146.610",
       {click(L"146.610 Mhz."), key(VK_DOWN)},
       L"146.610 Mhz",
       kCram},
      {"keys: Up from 146.610 to 146.610.",
       {click(L"146.610 Mhz"), key(VK_UP)},
       L"146.610 Mhz.",
       kArtigas},
      {"keys: four Downs past 146.610. and 146.610",
       {click(L"146.610 Mhz."), key(VK_DOWN), key(VK_DOWN), key(VK_DOWN), key(VK_DOWN),
        key(VK_DOWN)},
       L"146.760 Mhz",
       k146760},
      {"keys: F4, two Downs and Enter in the opened list",
       {key(VK_F4), key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)},
       L"145.210 Mhz",
       {L"145.210 Mhz", L"144.610 Mhz", L"C X 1 J X X", L"RADIO CLUB SALTO", L"SALTO"}},
  };
  return rows;
}

TEST(ZumiWindow, APickShowsThePickedEntryInTheFiveFields) {
  for (const PickRow& row : pick_rows()) {
    SCOPED_TRACE(row.name);
    // A new window for each row, so that no selection or text carries over from the row before.
    Zumi zumi;
    zumi.driver.show();
    // The key actions go to whatever window has the focus, so the selector must have it before the
    // first one.
    zumi.driver.focus(ControlId::Combo1);
    for (const Action& action : row.actions) {
      if (action.how == Action::kClick) {
        zumi.driver.click_item(action.item);
      } else {
        zumi.driver.press_key_at_focus(action.key);
      }
    }
    EXPECT_EQ(window_text(zumi.control(ControlId::Combo1)), row.shown_key);
    EXPECT_EQ(zumi.display(), row.fields);
    // Enter must do no more than accept the list item; if it also pressed the button, the window
    // would be gone by now.
    EXPECT_TRUE(IsWindow(zumi.handle())) << "Enter in the opened list is no Salir";
  }
}

struct TypingRow {
  const char* name;
  // Holds results of click(); the test passes on `item` alone, which is null in an action made by
  // key().
  std::vector<Action> picks_before;
  ControlId typed_into;
  FiveTexts fields;  // afterwards
};

TEST(ZumiWindow, TypingPicksNothing) {
  const TypingRow rows[] = {
      {"a key into the selector of a new window", {}, ControlId::Combo1, FiveTexts{}},
      {"a key into the selector after a pick",
       {click(L"146.610 Mhz.")},
       ControlId::Combo1,
       kArtigas},
  };
  for (const TypingRow& row : rows) {
    SCOPED_TRACE(row.name);
    Zumi zumi;
    zumi.driver.show();
    for (const Action& pick : row.picks_before) zumi.driver.click_item(pick.item);
    zumi.driver.focus(row.typed_into);
    // With the selector focused, the focus is in its edit part, a child window, hence GetFocus()
    // and not the combo's own handle. Emptying it first makes the typed key stand alone and not
    // join "Frecuencias" or the picked item.
    SetWindowTextW(GetFocus(), L"");
    zumi.driver.type(GetFocus(), L"146.760 Mhz");
    // The typed text is a complete, valid key, yet the fields keep what they had: empty in the
    // first row, kArtigas in the second. Text in the selector does not count as a pick.
    EXPECT_EQ(window_text(zumi.control(ControlId::Combo1)), L"146.760 Mhz");
    EXPECT_EQ(zumi.display(), row.fields);
  }
}

TEST(ZumiWindow, TextTypedIntoAFieldStaysUntilTheNextPick) {
  Zumi zumi;
  zumi.driver.show();
  zumi.driver.click_item(L"146.760 Mhz");
  zumi.driver.focus(ControlId::Nom);
  // Puts the caret behind the existing text, so that " X" is appended to it.
  zumi.driver.press_key_at_focus(VK_END);
  zumi.driver.type(zumi.control(ControlId::Nom), L" X");
  EXPECT_EQ(zumi.driver.text(ControlId::Nom), L"RADIO CLUB URUGUAYO X");
  // The same item is picked again on purpose: a pick must write the fields even if the selection
  // does not change.
  zumi.driver.click_item(L"146.760 Mhz");
  EXPECT_EQ(zumi.display(), k146760);
}

// --- Keyboard --------------------------------------------------------------

TEST(ZumiWindow, TabVisitsTheControlsInTheirTabOrderAndComesBack) {
  // The order starts after Combo1 and ends on it, so nine Tabs make one full round. Image1 and the
  // two labels are no stops.
  const ControlId expected[] = {ControlId::RX,   ControlId::Ind,      ControlId::Fecha,
                                ControlId::Hora, ControlId::Command1, ControlId::Nom,
                                ControlId::Ciu,  ControlId::TX,       ControlId::Combo1};
  Zumi zumi;
  zumi.driver.show();
  zumi.driver.focus(ControlId::Combo1);
  // The whole round is counted from here; with a wrong start all nine steps would fail and hide
  // the cause.
  ASSERT_EQ(zumi.driver.focused_control(), ControlId::Combo1);
  for (ControlId next : expected) {
    zumi.driver.press_key_at_focus(VK_TAB);
    EXPECT_EQ(zumi.driver.focused_control(), next) << control_spec(next).name;
  }
}

struct KeyRow {
  const char* name;
  ControlId focused;
  UINT key;
};

TEST(ZumiWindow, EscAndEnterDoNotPressSalir) {
  // Each row starts from a picked entry, so the test also notices a key that clears or changes the
  // five fields, not just one that ends the program.
  const KeyRow rows[] = {
      {"Esc in the selector", ControlId::Combo1, VK_ESCAPE},
      {"Enter in the selector", ControlId::Combo1, VK_RETURN},
      {"Esc in RX", ControlId::RX, VK_ESCAPE},
      {"Enter in RX", ControlId::RX, VK_RETURN},
      {"Enter in TX", ControlId::TX, VK_RETURN},
      {"Esc on Salir", ControlId::Command1, VK_ESCAPE},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.name);
    Zumi zumi;
    zumi.driver.show();
    zumi.driver.click_item(L"146.760 Mhz");
    zumi.driver.focus(row.focused);
    zumi.driver.press_key_at_focus(row.key);
    EXPECT_TRUE(IsWindow(zumi.handle()));
    // quit_status has no value until the driver has met a quit message.
    EXPECT_FALSE(zumi.driver.quit_status().has_value());
    EXPECT_EQ(zumi.display(), k146760);
  }
}

// --- The end ---------------------------------------------------------------

struct EndRow {
  const char* name;
  void (*end)(Zumi&);
};

TEST(ZumiWindow, SalirAndClosingEndTheProgramWithStatusZero) {
  const EndRow rows[] = {
      {"Salir clicked",
       [](Zumi& zumi) {
         // Posted and not sent, so both wait in the queue until the test pumps, as real mouse
         // input would. The point (5, 5) is inside the button, which measures 65 by 17 pixels; a
         // release outside it would not count as a click.
         PostMessageW(zumi.control(ControlId::Command1), WM_LBUTTONDOWN, MK_LBUTTON,
                      MAKELPARAM(5, 5));
         PostMessageW(zumi.control(ControlId::Command1), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
       }},
      {"Space on Salir",
       [](Zumi& zumi) {
         zumi.driver.focus(ControlId::Command1);
         zumi.driver.press_key_at_focus(VK_SPACE);
       }},
      {"close box", [](Zumi& zumi) { PostMessageW(zumi.handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"WM_CLOSE", [](Zumi& zumi) { PostMessageW(zumi.handle(), WM_CLOSE, 0, 0); }},
  };
  for (const EndRow& row : rows) {
    SCOPED_TRACE(row.name);
    Zumi zumi;
    zumi.driver.show();
    // Kept beforehand, because zumi.handle() is null after the end and IsWindow needs the old
    // value.
    const HWND window = zumi.handle();
    row.end(zumi);
    zumi.driver.pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(zumi.handle(), nullptr);
    EXPECT_EQ(zumi.driver.quit_status(), 0);
  }
}

// --- Timer -----------------------------------------------------------------

struct ChangeRow {
  const char* name;
  // The changes are sent straight to the field, so no timer tick can be handled halfway and
  // overwrite part of the text before it is checked.
  void (*change)(HWND field);  // at once, handling no other message meanwhile
  const wchar_t* shown;        // what the field shows afterwards, in part
};

TEST(ZumiWindow, TextPutIntoTheDateAndTimeFieldsIsReplacedAtTheNextTick) {
  const ChangeRow rows[] = {
      {"typed",
       [](HWND field) {
         // One message per character; the 1 is the repeat count a real key press carries in its
         // low word.
         for (wchar_t c : std::wstring_view(L"typed")) SendMessageW(field, WM_CHAR, c, 1);
       },
       L"typed"},
      {"pasted or put by an input method (EM_REPLACESEL)",
       [](HWND field) {
         SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"pasted"));
       },
       L"pasted"},
      {"set by another program (WM_SETTEXT)",
       [](HWND field) { SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"set")); },
       L"set"},
  };
  for (const ChangeRow& row : rows) {
    for (ControlId field : {ControlId::Fecha, ControlId::Hora}) {
      SCOPED_TRACE(std::string(row.name) + " into " + std::string(control_spec(field).name));
      Zumi zumi;
      zumi.driver.show();
      // The field being changed has the focus, so the window may not spare a field just because
      // the user is in it.
      zumi.driver.focus(field);
      row.change(zumi.control(field));
      // Proves that the change arrived. Without this, a field that refused the text would still
      // show the clock and pass the check below. A part is enough, as typed and pasted text may
      // join the clock text already there.
      ASSERT_NE(zumi.driver.text(field).find(row.shown), std::wstring::npos);
      const SYSTEMTIME before_tick = local_time();
      // The tick may well fall in the same second as the last write. The text must be replaced
      // even so, which a window that merely asked whether the second had changed would not do.
      zumi.driver.pump_until_tick();
      zumi.expect_clock_texts_since(before_tick);
    }
  }
}

// Generous: the clock's second changes within this on the slowest machine.
constexpr ULONGLONG kSecondChangeTimeoutMs = 20'000;

// Handles messages until a tick has shown a new second in Hora; false if
// none came in time.
bool pump_until_a_new_second(Zumi& zumi) {
  // On success the caller is at the very start of a second, with nearly the whole of it left to
  // work in.
  const std::wstring shown = zumi.driver.text(ControlId::Hora);
  // GetTickCount64 counts on steadily when the system clock is set, so the limit does not depend
  // on the clock under test.
  const ULONGLONG give_up = GetTickCount64() + kSecondChangeTimeoutMs;
  while (zumi.driver.text(ControlId::Hora) == shown) {
    if (GetTickCount64() > give_up) return false;
    zumi.driver.pump_until_tick();
  }
  return true;
}

TEST(ZumiWindow, ASelectionInHoraLastsTheRestOfItsSecond) {
  constexpr int kTicksLater = 20;  // well inside one second
  constexpr int kAttempts = 10;    // a slow machine may let the second run out first
  Zumi zumi;
  zumi.driver.show();
  zumi.driver.focus(ControlId::Hora);
  HWND hora = zumi.control(ControlId::Hora);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Starting at a fresh second gives the 20 ticks their best chance to fit inside it.
    ASSERT_TRUE(pump_until_a_new_second(zumi));
    const std::wstring second = zumi.driver.text(ControlId::Hora);
    // Selects the characters at 1, 2 and 3. Writing the text again, even the same text, would drop
    // this selection, so its survival shows that the ticks left the field alone.
    SendMessageW(hora, EM_SETSEL, 1, 4);
    for (int tick = 0; tick < kTicksLater; ++tick) zumi.driver.pump_until_tick();
    // The second ran out during the ticks, so Hora was rightly rewritten and the selection says
    // nothing. Try again with the next second.
    if (zumi.driver.text(ControlId::Hora) != second) continue;
    DWORD start = 0, end = 0;
    SendMessageW(hora, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(GetFocus(), hora);
    // One attempt that stayed within its second settles the matter.
    return;
  }
  // Reached when all ten attempts were undecided, which must not pass as a success.
  FAIL() << "each of " << kAttempts << " seconds ran out within " << kTicksLater << " ticks";
}

// Counts the WM_SETTEXT messages that reach a control, by subclassing it.
class TextWriteCounter {
 public:
  explicit TextWriteCounter(HWND control) : control_(control) {
    // The control's subclass data holds this object's address, so the object must not move while
    // it counts; copying is deleted for that reason. It also has to be destroyed before the
    // window, which declaring it after the Zumi ensures.
    EXPECT_TRUE(SetWindowSubclass(control_, count, kSubclassId, reinterpret_cast<DWORD_PTR>(this)));
  }
  // Windows finds the subclass by the pair of procedure and id, so both must be the same as when
  // it was set.
  ~TextWriteCounter() { RemoveWindowSubclass(control_, count, kSubclassId); }
  TextWriteCounter(const TextWriteCounter&) = delete;
  TextWriteCounter& operator=(const TextWriteCounter&) = delete;

  int writes() const { return writes_; }

 private:
  // One id serves counters on different controls. A second counter on the same control would have
  // the same procedure and id and would take over the first one's entry.
  static constexpr UINT_PTR kSubclassId = 1;
  static LRESULT CALLBACK count(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR self) {
    if (message == WM_SETTEXT) ++reinterpret_cast<TextWriteCounter*>(self)->writes_;
    // Passed on in any case, so the control behaves as it would without the counter.
    return DefSubclassProc(control, message, wparam, lparam);
  }

  HWND control_;
  int writes_ = 0;
};

TEST(ZumiWindow, TicksWriteTheDateAndTimeOnlyWhenTheirTextChanges) {
  // Once with the time field focused and once with the focus elsewhere, since the rule must hold
  // in both cases.
  for (ControlId focused : {ControlId::Hora, ControlId::Combo1}) {
    SCOPED_TRACE(control_spec(focused).name);
    Zumi zumi;
    zumi.driver.show();
    zumi.driver.focus(focused);
    // Set up after the window is shown, so the writes made at its creation are not counted.
    TextWriteCounter hora_writes(zumi.control(ControlId::Hora));
    TextWriteCounter fecha_writes(zumi.control(ControlId::Fecha));
    int ticks = 0, hora_changes = 0, fecha_changes = 0;
    std::wstring hora = zumi.driver.text(ControlId::Hora);
    std::wstring fecha = zumi.driver.text(ControlId::Fecha);
    // Twice the limit for a single second, because two changes are awaited.
    const ULONGLONG give_up = GetTickCount64() + 2 * kSecondChangeTimeoutMs;
    // Two new seconds: one whole second of ticks between them.
    while (hora_changes < 2 && GetTickCount64() < give_up) {
      zumi.driver.pump_until_tick();
      ++ticks;
      // Counts the changes seen from outside, by comparing the text after each tick with the one
      // before. The counters' writes must match these numbers.
      if (zumi.driver.text(ControlId::Hora) != hora) ++hora_changes;
      if (zumi.driver.text(ControlId::Fecha) != fecha) ++fecha_changes;
      hora = zumi.driver.text(ControlId::Hora);
      fecha = zumi.driver.text(ControlId::Fecha);
    }
    ASSERT_EQ(hora_changes, 2) << "the clock did not move";
    // With two changes there must be more than four ticks. If there were just two, a window that
    // wrote at each tick would give the same count as one that writes on change.
    ASSERT_GT(ticks, 2 * hora_changes) << "too few ticks to tell";
    EXPECT_EQ(hora_writes.writes(), hora_changes) << "over " << ticks << " ticks";
    // Usually 0 for both, and 1 for both if midnight passes during the test.
    EXPECT_EQ(fecha_writes.writes(), fecha_changes) << "over " << ticks << " ticks";
  }
}

// --- Accessibility ---------------------------------------------------------

struct ComRow {
  const char* name;
  std::optional<DWORD> entered_before;  // the thread's COM model before the window
  // The probe asks for a single-threaded apartment. S_OK means the thread had no COM, S_FALSE that
  // it was already in such an apartment, RPC_E_CHANGED_MODE that it is in the multithreaded one. A
  // window that left its own entry behind would turn the first row's S_OK into something else.
  HRESULT entering_after;               // CoInitializeEx once the window is gone
};

TEST(ZumiWindow, WorksInWhateverComApartmentItFindsAndLeavesItAsItWas) {
  const ComRow rows[] = {
      {"no COM yet", std::nullopt, S_OK},
      {"a single-threaded apartment", COINIT_APARTMENTTHREADED, S_FALSE},
      {"the multithreaded apartment", COINIT_MULTITHREADED, RPC_E_CHANGED_MODE},
  };
  for (const ComRow& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.entered_before) {
      // S_OK and not S_FALSE: the thread must start without COM, so this also catches an entry
      // left over from the row before.
      ASSERT_EQ(CoInitializeEx(nullptr, *row.entered_before), S_OK);
    }
    {
      // Lives in its own block, so that it is destroyed before the probe below looks at the
      // thread.
      Zumi zumi;
      zumi.driver.show();
      zumi.driver.click_item(L"146.760 Mhz");
      EXPECT_EQ(zumi.display(), k146760);
      const SYSTEMTIME before_tick = local_time();
      zumi.driver.focus(ControlId::Hora);
      // Forces the next tick to write the field, so the timer's work is tried in each apartment
      // and not just the pick.
      zumi.driver.type(zumi.control(ControlId::Hora), L" typed");
      zumi.driver.pump_until_tick();
      zumi.expect_clock_texts_since(before_tick);
    }
    const HRESULT entering = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(entering, row.entering_after);
    // S_FALSE counts as an entry too and needs its own CoUninitialize; RPC_E_CHANGED_MODE is a
    // failure and adds nothing to undo.
    if (SUCCEEDED(entering)) CoUninitialize();
    if (row.entered_before) CoUninitialize();
  }
}

// Whether this system's oleacc takes annotations at all: Wine's accepts none.
bool annotations_work() {
  // Found out by trying: a name is set on a scratch window and the result is the answer. The
  // caller must have entered COM on this thread, or creating the service fails and the answer is
  // false.
  IAccPropServices* service = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&service)))) {
    return false;
  }
  HWND scratch =
      CreateWindowExW(0, WC_STATICW, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  // A variable because ClearHwndProps takes the address of a list of properties, here a list of
  // one.
  MSAAPROPID name = PROPID_ACC_NAME;
  const bool works = SUCCEEDED(
      service->SetHwndPropStr(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, name, L"x"));
  // Annotations are kept by window handle, so they are removed while the scratch window still
  // exists.
  service->ClearHwndProps(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
  DestroyWindow(scratch);
  service->Release();
  return works;
}

// The name a screen reader gets for `window`, through the same interface.
std::wstring accessible_name(HWND window) {
  // Each failure returns its own text in brackets, so a failed comparison shows whether the object
  // or its name was missing.
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&object)))) {
    return L"(no accessible object)";
  }
  VARIANT self{};
  self.vt = VT_I4;
  // Asks for the name of the object itself and not of one of its children.
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  const HRESULT got = object->get_accName(self, &name);
  // An object without a name may answer with a success code other than S_OK, so both the code and
  // the pointer are checked. The text is copied before the BSTR is freed; SysFreeString accepts
  // null.
  std::wstring text = got == S_OK && name != nullptr ? name : L"(no name)";
  SysFreeString(name);
  object->Release();
  return text;
}

struct NameRow {
  const char* control;
  HWND (*window)(Zumi&);
  const wchar_t* name;
};

TEST(ZumiWindow, NamesEachControlForScreenReaders) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  if (!annotations_work()) {
    // GTEST_SKIP leaves the function here, so the entry made above must be undone first.
    CoUninitialize();
    GTEST_SKIP() << "this system's oleacc takes no annotations (Wine's answers E_NOTIMPL)";
  }
  // The selector appears twice because its edit part is a window of its own and is the one that
  // holds the focus.
  const NameRow rows[] = {
      {"Combo1", control_of<ControlId::Combo1>, L"Repetidora"},
      {"Combo1's edit part", [](Zumi& zumi) { return combo_part(zumi, &COMBOBOXINFO::hwndItem); },
       L"Repetidora"},
      {"Fecha", control_of<ControlId::Fecha>, L"Fecha"},
      {"Hora", control_of<ControlId::Hora>, L"Hora"},
      {"RX", control_of<ControlId::RX>, L"Frecuencia de recepci\u00f3n"},
      {"TX", control_of<ControlId::TX>, L"Frecuencia de transmisi\u00f3n"},
      {"Ind", control_of<ControlId::Ind>, L"Indicativo"},
      {"Nom", control_of<ControlId::Nom>, L"Nombre"},
      {"Ciu", control_of<ControlId::Ciu>, L"Ciudad"},
      {"Image1", control_of<ControlId::Image1>, L"Icono de Zumiras"},
      {"Label1, by its caption", control_of<ControlId::Label1>, L"ZUMIRAS"},
      {"Label2, by its caption", control_of<ControlId::Label2>, L"2004"},
      {"Command1, by its caption", control_of<ControlId::Command1>, L"Salir"},
  };
  {
    // In a block of its own so that the window is gone before COM is left.
    Zumi zumi;
    zumi.driver.show();
    for (const NameRow& row : rows) {
      EXPECT_EQ(accessible_name(row.window(zumi)), row.name) << row.control;
    }
  }
  CoUninitialize();
}

// --- Look ------------------------------------------------------------------

TEST(ZumiWindow, HasAFixedFrameWithCloseBoxOnlyAndTheTablesClientSize) {
  Zumi zumi;
  zumi.driver.show();
  const LONG_PTR style = GetWindowLongPtrW(zumi.handle(), GWL_STYLE);
  // WS_CAPTION is made of two bits, so the result is compared with the whole mask; a test for
  // non-zero would accept a mere border.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(style & WS_SYSMENU, WS_SYSMENU);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_EQ(GetMenu(zumi.handle()), nullptr);
  EXPECT_EQ(window_text(zumi.handle()), L"Zumiras");
  // The pixel sizes below hold at this scale alone, so the test stops here at another one.
  ASSERT_EQ(GetDpiForWindow(zumi.handle()), 96u) << "the sizes below are at 96 dpi";
  RECT client{};
  GetClientRect(zumi.handle(), &client);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height. They leave 8
  // pixels beyond the outermost controls, which end at 329 and 147.
  EXPECT_EQ(client.right, 337);
  EXPECT_EQ(client.bottom, 155);

  RECT frame{};
  GetWindowRect(zumi.handle(), &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(zumi.handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // Centred in the work area, which excludes the taskbar, and not in the whole screen. The two
  // margins may differ by one pixel when the space left over is odd: 1023 pixels split into 511
  // and 512.
  EXPECT_NEAR(frame.left - work.left, work.right - frame.right, 1) << "centred across";
  EXPECT_NEAR(frame.top - work.top, work.bottom - frame.bottom, 1) << "centred down";
}

struct ControlRow {
  ControlId id;
  const wchar_t* window_class;
  LONG_PTR style;  // all present
  // Bits that must all be missing. They catch what a check of the present bits would let through.
  LONG_PTR absent_style;
  // Compared with the WS_EX_CLIENTEDGE bit alone, so 0 demands that the sunken edge is absent and
  // says nothing of other extended styles.
  LONG_PTR ex_style;
  RECT pixels;  // left, top, right, bottom at 96 dpi
};

TEST(ZumiWindow, CreatesEachControlWithItsClassStyleAndPlace) {
  const DWORD text_box = WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
  const DWORD not_text_box = ES_READONLY | ES_MULTILINE;
  // Some style values share bits. CBS_DROPDOWNLIST is CBS_DROPDOWN with CBS_SIMPLE, so requiring
  // the one and forbidding the other leaves a selector one can type into. BS_PUSHBUTTON is zero
  // and checks nothing by itself; the missing BS_DEFPUSHBUTTON is what counts for the button.
  const ControlRow rows[] = {
      {ControlId::Combo1,
       L"ComboBox",
       WS_TABSTOP | CBS_DROPDOWN,
       CBS_SORT | CBS_SIMPLE,
       0,
       {8, 8, 105, 29}},
      {ControlId::Fecha, L"Edit", text_box, not_text_box, WS_EX_CLIENTEDGE, {112, 8, 217, 27}},
      {ControlId::Hora, L"Edit", text_box, not_text_box, WS_EX_CLIENTEDGE, {224, 8, 329, 27}},
      {ControlId::RX, L"Edit", text_box, not_text_box, WS_EX_CLIENTEDGE, {112, 32, 329, 51}},
      {ControlId::TX, L"Edit", text_box, not_text_box, WS_EX_CLIENTEDGE, {112, 56, 329, 75}},
      {ControlId::Ind, L"Edit", text_box, not_text_box, WS_EX_CLIENTEDGE, {112, 80, 329, 99}},
      {ControlId::Nom, L"Edit", text_box, not_text_box, WS_EX_CLIENTEDGE, {112, 104, 329, 123}},
      {ControlId::Ciu, L"Edit", text_box, not_text_box, WS_EX_CLIENTEDGE, {112, 128, 329, 147}},
      {ControlId::Image1, L"Static", SS_ICON, WS_TABSTOP, 0, {40, 40, 72, 72}},
      {ControlId::Label1, L"Static", SS_CENTER, WS_TABSTOP | SS_NOTIFY, 0, {8, 80, 105, 97}},
      {ControlId::Label2, L"Static", SS_CENTER, WS_TABSTOP | SS_NOTIFY, 0, {24, 104, 89, 129}},
      {ControlId::Command1,
       L"Button",
       WS_TABSTOP | BS_PUSHBUTTON,
       BS_DEFPUSHBUTTON,
       0,
       {24, 128, 89, 145}},
  };
  Zumi zumi;
  zumi.driver.show();
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(control_spec(row.id).name);
    HWND control = zumi.control(row.id);
    wchar_t class_name[32]{};
    GetClassNameW(control, class_name, 32);
    EXPECT_STREQ(class_name, row.window_class);
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    EXPECT_EQ(style & row.style, row.style);
    EXPECT_EQ(style & row.absent_style, 0);
    EXPECT_EQ(GetWindowLongPtrW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, row.ex_style);
    // Dialog keyboard handling turns Enter into the command IDOK and Esc into IDCANCEL. A control
    // with one of these ids could be taken for the source of that command, so none may have them.
    const int id = GetDlgCtrlID(control);
    EXPECT_NE(id, IDOK);
    EXPECT_NE(id, IDCANCEL);
    RECT place{};
    GetWindowRect(control, &place);
    // A RECT is two points in a row, so mapping 2 points moves both corners from screen to client
    // coordinates.
    MapWindowPoints(HWND_DESKTOP, zumi.handle(), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, row.pixels.left);
    EXPECT_EQ(place.top, row.pixels.top);
    EXPECT_EQ(place.right, row.pixels.right);
    EXPECT_EQ(place.bottom, row.pixels.bottom);
  }
}

TEST(ZumiWindow, TextBoxesHaveNoLengthLimitAndTheListShowsEveryItem) {
  Zumi zumi;
  zumi.driver.show();
  for (ControlId id : {ControlId::Fecha, ControlId::Hora, ControlId::RX, ControlId::TX,
                       ControlId::Ind, ControlId::Nom, ControlId::Ciu}) {
    // The highest limit a single-line edit control can have; its default is far lower.
    EXPECT_GE(SendMessageW(zumi.control(id), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE)
        << control_spec(id).name;
  }
  HWND combo = zumi.control(ControlId::Combo1);
  // The list is opened and the messages are handled first, so that it has its final size when it
  // is measured.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  zumi.driver.pump();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(combo, &info);
  RECT list{}, last_item{};
  GetClientRect(info.hwndList, &list);
  // 28 is the index of the last of the 29 items. With the first item at the top and the last one's
  // bottom inside the client area, all of them fit.
  SendMessageW(info.hwndList, LB_GETITEMRECT, 28, reinterpret_cast<LPARAM>(&last_item));
  EXPECT_EQ(SendMessageW(info.hwndList, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_LE(last_item.bottom, list.bottom) << "PRG shows without scrolling";
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

struct ColourRow {
  const char* name;
  // The message with which a control of this kind asks its parent for colours.
  UINT message;
  HWND (*control)(Zumi&);
  COLORREF text;
  std::optional<COLORREF> background;  // nullopt: transparent
  COLORREF brush;
};

TEST(ZumiWindow, HandsOutEachControlsColours) {
  constexpr COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), green = RGB(0, 255, 0),
                     red = RGB(255, 0, 0), silver = RGB(192, 192, 192);
  const COLORREF window_text_colour = GetSysColor(COLOR_WINDOWTEXT);
  const ColourRow rows[] = {
      {"Fecha", WM_CTLCOLOREDIT, control_of<ControlId::Fecha>, green, black, black},
      {"Hora", WM_CTLCOLOREDIT, control_of<ControlId::Hora>, green, black, black},
      {"RX", WM_CTLCOLOREDIT, control_of<ControlId::RX>, black, green, green},
      {"TX", WM_CTLCOLOREDIT, control_of<ControlId::TX>, white, red, red},
      {"Ind", WM_CTLCOLOREDIT, control_of<ControlId::Ind>, green, black, black},
      {"Nom", WM_CTLCOLOREDIT, control_of<ControlId::Nom>, green, black, black},
      {"Ciu", WM_CTLCOLOREDIT, control_of<ControlId::Ciu>, green, black, black},
      {"Label1", WM_CTLCOLORSTATIC, control_of<ControlId::Label1>, white, std::nullopt, black},
      {"Label2", WM_CTLCOLORSTATIC, control_of<ControlId::Label2>, white, std::nullopt, black},
      {"Combo1's edit part", WM_CTLCOLOREDIT,
       [](Zumi& zumi) { return combo_part(zumi, &COMBOBOXINFO::hwndItem); }, window_text_colour,
       silver, silver},
      {"Combo1's list", WM_CTLCOLORLISTBOX,
       [](Zumi& zumi) { return combo_part(zumi, &COMBOBOXINFO::hwndList); }, window_text_colour,
       silver, silver},
  };
  Zumi zumi;
  zumi.driver.show();
  for (const ColourRow& row : rows) {
    SCOPED_TRACE(row.name);
    HDC dc = CreateCompatibleDC(nullptr);
    // The DC starts with known values. RGB(1, 2, 3) is in none of the rows, so a background the
    // window failed to set is noticed. A new DC is also opaque, so TRANSPARENT below can come from
    // the window alone.
    SetTextColor(dc, window_text_colour);
    SetBkColor(dc, RGB(1, 2, 3));
    // Sent as the control itself would send it: the parent sets the colours in the DC and returns
    // the brush for the background.
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(zumi.handle(), row.message, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(row.control(zumi))));
    LOGBRUSH colour{};
    // Fails if the answer is null or no brush, before its fields are read.
    ASSERT_EQ(GetObjectW(brush, sizeof colour, &colour), static_cast<int>(sizeof colour));
    EXPECT_EQ(colour.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(colour.lbColor, row.brush);
    EXPECT_EQ(GetTextColor(dc), row.text);
    if (row.background) {
      EXPECT_EQ(GetBkColor(dc), *row.background);
    } else {
      EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    }
    DeleteDC(dc);
  }
}

struct FontRow {
  ControlId id;
  const wchar_t* face;
  // Negative, as LOGFONT has it, for the height of the characters without the internal leading; a
  // positive value would mean the whole cell.
  LONG height;  // pixels at 96 dpi
  LONG weight;
  bool italic;
};

TEST(ZumiWindow, GivesEachControlItsFont) {
  const FontRow rows[] = {
      {ControlId::Combo1, L"MS Sans Serif", -11, FW_NORMAL, false},
      {ControlId::Fecha, L"MS Sans Serif", -11, FW_BOLD, false},
      {ControlId::TX, L"MS Sans Serif", -11, FW_BOLD, false},
      {ControlId::Label1, L"Times New Roman", -12, FW_BOLD, false},
      {ControlId::Label2, L"Times New Roman", -19, FW_BOLD, true},
      {ControlId::Command1, L"MS Sans Serif", -11, FW_NORMAL, false},
  };
  Zumi zumi;
  // The window is never shown here, so the fonts must be in place from creation on.
  for (const FontRow& row : rows) {
    SCOPED_TRACE(control_spec(row.id).name);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(zumi.control(row.id), WM_GETFONT, 0, 0));
    LOGFONTW described{};
    ASSERT_EQ(GetObjectW(font, sizeof described, &described), static_cast<int>(sizeof described));
    // GetObject returns the font as it was asked for, so the name matches even where Windows draws
    // with a substitute.
    EXPECT_STREQ(described.lfFaceName, row.face);
    EXPECT_EQ(described.lfHeight, row.height);
    EXPECT_EQ(described.lfWeight, row.weight);
    EXPECT_EQ(described.lfItalic != 0, row.italic);
  }
}

struct IconRow {
  const char* name;
  HICON (*icon)(Zumi&);
  int size;
};

int icon_width(HICON icon) {
  ICONINFO info{};
  // 0 equals none of the expected sizes, so a bad icon handle fails the comparison.
  if (!GetIconInfo(icon, &info)) return 0;
  BITMAP mask{};
  // The mask is measured because an icon without colours has no colour bitmap. Such a mask has
  // double height, but its width is still the icon's.
  GetObjectW(info.hbmMask, sizeof mask, &mask);
  // GetIconInfo makes new bitmaps that belong to the caller, so both must be deleted here.
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return mask.bmWidth;
}

TEST(ZumiWindow, ShowsTheApplicationIconInTheFrameAndInImage1) {
  // Image1 has a fixed size of 32, the side of its place in the window. The frame's icons follow
  // the system's own sizes, so they are asked for and not written as numbers.
  const IconRow rows[] = {
      {"Image1",
       [](Zumi& zumi) {
         return reinterpret_cast<HICON>(
             SendMessageW(zumi.control(ControlId::Image1), STM_GETICON, 0, 0));
       },
       32},
      {"big icon",
       [](Zumi& zumi) {
         // Read from the window class, so an icon set on the window by WM_SETICON alone would not
         // be found.
         return reinterpret_cast<HICON>(GetClassLongPtrW(zumi.handle(), GCLP_HICON));
       },
       GetSystemMetrics(SM_CXICON)},
      {"small icon",
       [](Zumi& zumi) {
         return reinterpret_cast<HICON>(GetClassLongPtrW(zumi.handle(), GCLP_HICONSM));
       },
       GetSystemMetrics(SM_CXSMICON)},
  };
  Zumi zumi;
  for (const IconRow& row : rows) {
    SCOPED_TRACE(row.name);
    const HICON icon = row.icon(zumi);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon_width(icon), row.size);
  }
}

}  // namespace
}  // namespace zumiras
