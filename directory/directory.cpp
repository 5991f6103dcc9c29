/*
 * Holds the repeater directory as a table fixed at compile time and gives it out in two ways:
 * whole, for callers that list or index it, and one entry at a time, looked up by key. Both hand
 * back the table's own storage rather than a copy, so what they return stays valid for the whole
 * run and nothing has to be set up or freed. The row order is visible outside: a list filled by
 * walking the table shows it, and front() is the 53.500 Mhz row.
 */
#include "directory/directory.h"

#include <algorithm>

namespace zumiras {
namespace {

// Frequencies are texts: nothing parses them, and TX is stored, never derived.
// Two repeaters share the output 146.610; the Artigas one is keyed with a
// trailing full stop so that the two list items differ.
constexpr DirectoryTable kDirectory{{
    {"53.500 Mhz", "53.500 Mhz", "52.500 Mhz", "C X 3 A X X", "RADIO GRUPO SUR", "MONTEVIDEO"},
    {"145.210 Mhz", "145.210 Mhz", "144.610 Mhz", "C X 1 J X X", "RADIO CLUB SALTO", "SALTO"},
    {"145.300 Mhz", "145.300 Mhz", "144.700 Mhz", "C X 1 I X X", "RADIO CLUB PAYSANDU", "PAYSANDU"},
    {"145.330 Mhz", "145.330 Mhz", "144.730 Mhz", "C X 2 F X X", "RADIO CLUB COLONIA", "TARARIRAS"},
    {"146.610 Mhz.", "146.610 Mhz", "146.010 Mhz", "C X 1 K X X", "RADIO CLUB ARTIGAS", "ARTIGAS"},
    {"146.610 Mhz", "146.610 Mhz", "146.010 Mhz", "C X 1 C X X", "CRAM", "MONTEVIDEO"},
    {"146.640 Mhz", "146.640 Mhz", "146.040 Mhz", "C X 1 S X X", "CRAM", "MINAS"},
    {"146.670 Mhz", "146.670 Mhz", "146.070 Mhz", "C X 1 D X X", "VERZI LONDA", "SANTA LUCIA"},
    {"146.700 Mhz", "146.700 Mhz", "146.100 Mhz", "C X 9 A X X", "ROMEZ ALVANTA", "MONTEVIDEO"},
    {"146.760 Mhz", "146.760 Mhz", "146.160 Mhz", "C X 1 A X X", "RADIO CLUB URUGUAYO",
     "MONTEVIDEO"},
    {"146.790 Mhz", "146.790 Mhz", "146.190 Mhz", "C X 1 F X X", "RADIO CLUB COLONIA",
     "NUEVA HELVECIA"},
    {"146.820 Mhz", "146.820 Mhz", "146.220 Mhz", "C X 1 P X X", "SALVEDRONI URQUENA", "RIVERA"},
    {"146.835 Mhz", "146.835 Mhz", "146.235 Mhz", "C X 1 G X X", "TORVANELLO BREGADO", "CARDONA"},
    {"146.850 Mhz", "146.850 Mhz", "146.250 Mhz", "C X 6 B X X", "CLUB URUGUAYO DE VHF",
     "MONTEVIDEO"},
    {"146.910 Mhz", "146.910 Mhz", "146.310 Mhz", "C X 3 B X X", "CLUB URUGUAYO DE VHF",
     "MONTEVIDEO"},
    {"146.925 Mhz", "146.925 Mhz", "146.325 Mhz", "C X 4 D X X", "ARAC", "CANELONES"},
    {"146.970 Mhz", "146.970 Mhz", "146.370 Mhz", "C X 1 V X X", "FOSQUERA TALIANO", "MELO"},
    {"147.090 Mhz", "147.090 Mhz", "147.690 Mhz", "C X 2 R X X", "CLUB URUGUAYO DE VHF",
     "PIRIAPOLIS"},
    {"147.150 Mhz", "147.150 Mhz", "147.750 Mhz", "C X 2 D X X", "CLUB URUGUAYO DE VHF",
     "MONTEVIDEO"},
    {"147.180 Mhz", "147.180 Mhz", "147.780 Mhz", "C X 1 R X X", "RADIO CLUB MALDONADO",
     "PUNTA DEL ESTE"},
    {"147.210 Mhz", "147.210 Mhz", "147.810 Mhz", "C X 9 C X X", "RADIO GRUPO SUR", "MONTEVIDEO"},
    {"147.360 Mhz", "147.360 Mhz", "147.960 Mhz", "C X 8 A X X", "ROMEZ ALVANTA", "MONTEVIDEO"},
    {"147.390 Mhz", "147.390 Mhz", "147.990 Mhz", "C X 3 R X X", "CLUB URUGUAYO DE VHF",
     "PUNTA DEL ESTE"},
    {"432.500 Mhz", "432.500 Mhz", "437.250 Mhz", "C X 8 B X X", "RADIO GRUPO SUR", "MONTEVIDEO"},
    {"432.600 Mhz", "432.600 Mhz", "437.600 Mhz", "C X 2 C X X", "CRAM", "MONTEVIDEO"},
    {"RCU", "147.240 - 432.700", "147.840 - 437.700", "C X 2 A X X", "RADIO CLUB URUGUAYO",
     "MONTEVIDEO"},
    {"CUV", "145.390 - 433.700", "145.390 - 433.700", "C X 5 B X X", "CLUB URUGUAYO DE VHF",
     "MONTEVIDEO"},
    {"RGS", "7.270 - 29.270 - 147.000 - 432.270", "7.270 - 29.270 - 146.400", "C X 9 B X X",
     "RADIO GRUPO SUR", "MONTEVIDEO"},
    // The credits: the same five fields, filled with thanks instead of a repeater.
    {"PRG", "Gracias por los aportes de:", "MARTIN", "https://zumiras.example.org",
     "DIEGO - CX9ZZZ", "LUCIA - CX7QQQ"},
}};

}  // namespace

// Being constexpr, the table is ready before any dynamic initialization, so this may be called at
// any point of start-up.
const DirectoryTable& directory_table() { return kDirectory; }

// Yields the entry whose key equals the whole text, or nullptr, which a caller must check for
// before reading a field. Nothing is trimmed or case-folded: "146.610 Mhz." gives the ARTIGAS row,
// "146.610 Mhz" the CRAM one in MONTEVIDEO, and "146.610" or an empty text gives nullptr.
const DirectoryEntry* find_by_key(std::string_view text) {
  // A linear scan that stops at the first match, so a later row with a repeated key could never be
  // reached. The auto* needs the table's iterators to be plain pointers.
  const auto* found = std::ranges::find(kDirectory, text, &DirectoryEntry::key);
  // end() points past the last row and must not leave here as an entry.
  return found == kDirectory.end() ? nullptr : found;
}

}  // namespace zumiras
