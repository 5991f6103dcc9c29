// The repeater directory: the 29 fixed entries shown by the selector, and the
// exact-match lookup from a selector text to an entry. Constant data only; it is
// never loaded, sorted or extended at run time.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace zumiras {

// One entry: the key the selector lists, and the five texts shown for it.
struct DirectoryEntry {
  std::string_view key;
  std::string_view RX;   // frequency to listen on (the repeater's output)
  std::string_view TX;   // frequency to transmit on (the repeater's input)
  std::string_view Ind;  // call sign, one space between characters
  std::string_view Nom;  // club or person that runs it
  std::string_view Ciu;  // city or town
};

inline constexpr std::size_t kDirectorySize = 29;
using DirectoryTable = std::array<DirectoryEntry, kDirectorySize>;

// All entries, in the selector's list order.
const DirectoryTable& directory_table();

// The entry whose key equals `text` character for character (case, spaces and
// punctuation included), or nullptr when there is none.
const DirectoryEntry* find_by_key(std::string_view text);

}  // namespace zumiras
