/*
 * Checks the directory's lookup and the form of its entries. The lookup cases show that a text
 * must equal a key in every character, including case, spaces and the closing stop. The table
 * tests then hold the entries to the rules that make such a lookup work: unique keys, a fixed
 * order and plain ASCII text.
 */
#include "directory/directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace zumiras {
namespace {

// One text to look up and the entry it should lead to; `name` becomes part of the test's name, so
// it must be unique and hold only letters, digits or underscores.
struct LookupCase {
  const char* name;
  std::string_view text;
  std::string_view nom;  // empty: the text finds nothing
  std::string_view ciu;
};

// googletest finds this by the argument's namespace and prints the name instead of the bytes of
// the struct.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class FindByKey : public testing::TestWithParam<LookupCase> {};

TEST_P(FindByKey, MatchesWholeKeysExactly) {
  const LookupCase& c = GetParam();
  const DirectoryEntry* entry = find_by_key(c.text);
  if (c.nom.empty()) {
    // The message is evaluated only when the expectation fails, that is when `entry` is not null,
    // so a correct miss never dereferences it.
    EXPECT_EQ(entry, nullptr) << "found " << entry->key;
    return;
  }
  // Stops the test here on a miss, before the lines below read through the pointer.
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->key, c.text);
  EXPECT_EQ(entry->Nom, c.nom);
  EXPECT_EQ(entry->Ciu, c.ciu);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FindByKey,
    testing::Values(LookupCase{"SharedOutputWithoutStop", "146.610 Mhz", "CRAM", "MONTEVIDEO"},
                    LookupCase{"SharedOutputWithStop", "146.610 Mhz.", "RADIO CLUB ARTIGAS",
                               "ARTIGAS"},
                    LookupCase{"FirstEntry", "53.500 Mhz", "RADIO GRUPO SUR", "MONTEVIDEO"},
                    LookupCase{"ClubCode", "RCU", "RADIO CLUB URUGUAYO", "MONTEVIDEO"},
                    LookupCase{"LastZeroDropped", "146.76 Mhz", "", ""},
                    LookupCase{"UnitInCapitals", "146.760 MHz", "", ""},
                    LookupCase{"WithoutUnit", "146.760", "", ""},
                    LookupCase{"LeadingSpace", " 146.760 Mhz", "", ""},
                    LookupCase{"TrailingSpace", "146.760 Mhz ", "", ""},
                    LookupCase{"ClubCodeInSmallLetters", "rcu", "", ""},
                    LookupCase{"PrefixOfKey", "RC", "", ""},
                    LookupCase{"SelectorInitialText", "Frecuencias", "", ""},
                    LookupCase{"EmptyText", "", "", ""},
                    LookupCase{"EmbeddedNul", std::string_view("RCU\0", 4), "", ""},
                    LookupCase{"NonAscii", "146.760 Mhz\xC3\xA1", "", ""}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(DirectoryTable, KeysComeInListOrder) {
  std::vector<std::string_view> keys;
  for (const DirectoryEntry& entry : directory_table()) keys.push_back(entry.key);

  ASSERT_EQ(keys.size(), 29u);
  EXPECT_EQ(keys.front(), "53.500 Mhz");
  const auto stop = std::ranges::find(keys, "146.610 Mhz.");
  ASSERT_NE(stop, keys.end());
  // The two keys differ only in the closing stop, and the one with the stop comes first in the
  // list.
  EXPECT_EQ(*(stop + 1), "146.610 Mhz");
  EXPECT_EQ(std::vector(keys.end() - 4, keys.end()),
            (std::vector<std::string_view>{"RCU", "CUV", "RGS", "PRG"}));
  // A set drops duplicates, so equal sizes mean that no key occurs twice.
  EXPECT_EQ(std::set(keys.begin(), keys.end()).size(), keys.size()) << "keys must be unique";
}

TEST(DirectoryTable, SingleRepeatersAreKeyedByTheirOutput) {
  for (const DirectoryEntry& entry : directory_table()) {
    // Club codes and the credits do not end in the unit and are skipped.
    if (!entry.key.ends_with("Mhz") && !entry.key.ends_with("Mhz.")) continue;
    // The stop belongs to the key alone: "146.610 Mhz." has the output "146.610 Mhz".
    EXPECT_TRUE(entry.key == entry.RX || entry.key == std::string(entry.RX) + ".") << entry.key;
    EXPECT_TRUE(entry.TX.ends_with(" Mhz")) << entry.key;
  }
}

TEST(DirectoryTable, EveryTextIsPrintableAscii) {
  for (const DirectoryEntry& entry : directory_table()) {
    for (std::string_view text : {entry.key, entry.RX, entry.TX, entry.Ind, entry.Nom, entry.Ciu}) {
      EXPECT_FALSE(text.empty()) << entry.key;
      // Bytes from 0x80 up fail whether char is signed or not: as negative values they miss the
      // lower bound, as positive ones the upper.
      EXPECT_TRUE(std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; }))
          << entry.key << ": " << text;
    }
  }
}

TEST(DirectoryTable, ClubEntriesListSeveralFrequencies) {
  const DirectoryEntry* cuv = find_by_key("CUV");
  ASSERT_NE(cuv, nullptr);
  EXPECT_EQ(cuv->RX, cuv->TX);

  const DirectoryEntry* rgs = find_by_key("RGS");
  ASSERT_NE(rgs, nullptr);
  EXPECT_EQ(rgs->RX, "7.270 - 29.270 - 147.000 - 432.270");
  // The RGS text, 34 characters, is the longest RX of the table; the comparison allows equality
  // because the loop meets RGS itself.
  for (const DirectoryEntry& entry : directory_table()) {
    EXPECT_LE(entry.RX.size(), rgs->RX.size()) << entry.key;
  }
}

TEST(DirectoryTable, CreditsHaveTheirFixedForm) {
  const DirectoryEntry* prg = find_by_key("PRG");
  ASSERT_NE(prg, nullptr);
  EXPECT_EQ(prg->RX, "Gracias por los aportes de:");
  EXPECT_TRUE(prg->Ind.starts_with("https://") || prg->Ind.starts_with("http://")) << prg->Ind;
  for (std::string_view contributor : {prg->Nom, prg->Ciu}) {
    const auto dash = contributor.find(" - ");
    // Without this stop, npos + 3 would wrap round to 2 and the check would go on with a wrong
    // piece of the text.
    ASSERT_NE(dash, std::string_view::npos) << contributor;
    // Skips the three characters of " - " and takes the rest, so a call sign without spaces must
    // also end the text.
    const std::string_view call_sign = contributor.substr(dash + 3);
    EXPECT_TRUE(call_sign.starts_with("CX")) << contributor;
    EXPECT_EQ(call_sign.find(' '), std::string_view::npos) << contributor;
  }
  // The TX text is tested whole, the other two only up to their first space, which the separator
  // found above guarantees.
  for (std::string_view name :
       {prg->TX, prg->Nom.substr(0, prg->Nom.find(' ')), prg->Ciu.substr(0, prg->Ciu.find(' '))}) {
    EXPECT_TRUE(std::ranges::all_of(name, [](char c) { return c >= 'A' && c <= 'Z'; })) << name;
  }
}

}  // namespace
}  // namespace zumiras
