// ZUMI described as data: the window's own settings and one constant table with
// every control, in twips and RGB. Platforms render this table; nothing here
// knows a toolkit.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zumiras {

enum class ControlId {
  Combo1,
  Fecha,
  Hora,
  RX,
  TX,
  Ind,
  Nom,
  Ciu,
  Image1,
  Label1,
  Label2,
  Command1
};

enum class ControlKind {
  DropDownCombo,  // editable drop-down combo box, unsorted list
  TextBox,        // single-line, centred, sunken border, editable, no length limit
  Image,          // the application icon's 32-pixel image
  Label,          // centred caption on a transparent background, never focused
  PushButton,     // neither the default nor the cancel button
};

struct Rgb {
  unsigned char red, green, blue;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kSilver{192, 192, 192};

// Positions and sizes in twips: 20 to a point, 15 to a pixel at 96 dots per inch.
struct TwipRect {
  int left, top, width, height;
};

inline constexpr int kTwipsPerPixel = 15;

struct FontSpec {
  std::string_view family;
  double points;
  bool bold;
  bool italic;
};

inline constexpr FontSpec kFieldFont{"MS Sans Serif", 8.25, true, false};
// The window's default font, used by the selector and the button; the
// designer's form default.
inline constexpr FontSpec kWindowFont{"MS Sans Serif", 8.25, false, false};

struct ControlSpec {
  ControlId id;
  std::string_view name;
  ControlKind kind;
  TwipRect rect;
  std::optional<Rgb> background;  // nullopt: the toolkit's default (or transparent for labels)
  std::optional<Rgb> text;        // nullopt: the toolkit's default
  FontSpec font;
  std::optional<int> tab_index;  // nullopt: not in the tab order at all
  std::string_view initial_text;
  // What a screen reader calls the control, in Spanish: spoken, never shown,
  // so accents are welcome. The fields carry no visible labels; empty where the
  // control's own caption says what it is.
  std::string_view accessible_name;
};

// clang-format off
inline constexpr std::array<ControlSpec, 12> kControls{{
  {ControlId::Combo1, "Combo1", ControlKind::DropDownCombo, {120, 120, 1455, 315}, kSilver, std::nullopt,
   kWindowFont, 0, "Frecuencias", "Repetidora"},
  {ControlId::Fecha, "Fecha", ControlKind::TextBox, {1680, 120, 1575, 285}, kBlack, kGreen,
   kFieldFont, 3, "", "Fecha"},
  {ControlId::Hora, "Hora", ControlKind::TextBox, {3360, 120, 1575, 285}, kBlack, kGreen,
   kFieldFont, 4, "", "Hora"},
  {ControlId::RX, "RX", ControlKind::TextBox, {1680, 480, 3255, 285}, kGreen, kBlack,
   kFieldFont, 1, "", "Frecuencia de recepción"},
  {ControlId::TX, "TX", ControlKind::TextBox, {1680, 840, 3255, 285}, kRed, kWhite,
   kFieldFont, 9, "", "Frecuencia de transmisión"},
  {ControlId::Ind, "Ind", ControlKind::TextBox, {1680, 1200, 3255, 285}, kBlack, kGreen,
   kFieldFont, 2, "", "Indicativo"},
  {ControlId::Nom, "Nom", ControlKind::TextBox, {1680, 1560, 3255, 285}, kBlack, kGreen,
   kFieldFont, 7, "", "Nombre"},
  {ControlId::Ciu, "Ciu", ControlKind::TextBox, {1680, 1920, 3255, 285}, kBlack, kGreen,
   kFieldFont, 8, "", "Ciudad"},
  {ControlId::Image1, "Image1", ControlKind::Image, {600, 600, 480, 480}, std::nullopt, std::nullopt,
   kWindowFont, std::nullopt, "", "Icono de Zumiras"},
  {ControlId::Label1, "Label1", ControlKind::Label, {120, 1200, 1455, 255}, std::nullopt, kWhite,
   {"Times New Roman", 9, true, false}, 6, "ZUMIRAS", ""},
  {ControlId::Label2, "Label2", ControlKind::Label, {360, 1560, 975, 375}, std::nullopt, kWhite,
   {"Times New Roman", 14.25, true, true}, 10, "2004", ""},
  {ControlId::Command1, "Command1", ControlKind::PushButton, {360, 1920, 975, 255}, std::nullopt,
   std::nullopt, kWindowFont, 5, "Salir", ""},
}};
// clang-format on

struct WindowSpec {
  std::string_view name;
  std::string_view caption;
  int client_width;  // twips
  int client_height;
  Rgb background;
  // Fixed single border, close box only, no menu, centred on the screen:
  // every platform builds exactly that, so these are not settings.
};

inline constexpr WindowSpec kWindow{"ZUMI", "Zumiras", 5055, 2325, kBlack};

// Timer1 asks for 1 ms, not 1000, so that a new second shows without delay; it
// runs from creation to the end and is never changed.
inline constexpr const char* kTimer1Name = "Timer1";
inline constexpr int kTimer1IntervalMs = 1;

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kPointsPerInch = 72;
inline constexpr int kDesignDpi = kTwipsPerInch / kTwipsPerPixel;  // 96

// Twips to pixels on a screen of `dpi` dots per inch, rounded to the nearest
// pixel.
constexpr int twips_to_pixels(int twips, int dpi) {
  return (twips * dpi + kTwipsPerInch / 2) / kTwipsPerInch;
}

// Twips to pixels at 96 dots per inch, for a toolkit that scales further for
// the monitor's real DPI itself.
constexpr int twips_to_pixels(int twips) { return twips_to_pixels(twips, kDesignDpi); }

// A font size in points as a height in pixels at `dpi`, rounded to the nearest
// pixel: 8.25 pt is 11 pixels at 96 dots per inch.
constexpr int points_to_pixels(double points, int dpi) {
  return static_cast<int>(points * dpi / kPointsPerInch + 0.5);
}

constexpr const ControlSpec& control_spec(ControlId id) {
  return kControls[static_cast<std::size_t>(id)];
}

// Whether a control of this kind ever takes the keyboard focus.
constexpr bool takes_focus(ControlKind kind) {
  return kind != ControlKind::Label && kind != ControlKind::Image;
}

// The controls that take the keyboard focus, in the order Tab visits them.
std::array<ControlId, 9> focus_cycle();

}  // namespace zumiras
