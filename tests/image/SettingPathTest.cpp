/*
 * Checks how a written path such as toneType[1][3] is turned into a pointer to one field, together
 * with the limit for its values. Paths are relative to the part that is passed in, so the same
 * field can be reached from its own block or, with a longer path, from the whole settings. The
 * tests compare addresses, which proves that the target points into the given object and not to a
 * copy. A second function tells paths to records and arrays from paths that lead nowhere.
 */
#include <gtest/gtest.h>

#include "image/SettingPath.h"

namespace pager {
namespace {

// Gives null both for an unresolved path and for a field of another type, so the address
// comparisons also check the type of the field.
template <class T>
T* fieldOf(const std::optional<SettingTarget>& target) {
  if (!target) return nullptr;
  T* const* field = std::get_if<T*>(&target->field);
  return field ? *field : nullptr;
}

TEST(SettingPath, NamesTheFieldWithWhatItAccepts) {
  PagerSettings settings;
  EXPECT_EQ(fieldOf<std::uint32_t>(resolveSetting(settings.address, "address[2]")),
            &settings.address.address[2]);
  EXPECT_EQ(fieldOf<std::uint8_t>(resolveSetting(settings.address, "toneType[1][3]")),
            &settings.address.toneType[1][3]);
  EXPECT_EQ(fieldOf<std::string>(resolveSetting(settings.function, "logoText")), &settings.function.logoText);
  EXPECT_EQ(fieldOf<std::int32_t>(resolveSetting(settings.function, "lcdContrast")),
            &settings.function.lcdContrast);
  EXPECT_EQ(fieldOf<HeadText>(resolveSetting(settings.messageHeads, "headText[31]")),
            &settings.messageHeads.headText[31]);
  EXPECT_EQ(fieldOf<std::uint8_t>(resolveSetting(settings.keySets.tables[4], "[39].keyEnable[3]")),
            &settings.keySets.tables[4].rows[39].keyEnable[3]);
  // The indices stand directly behind keySets: [2][7] means tables[2].rows[7], and the member
  // names tables and rows do not appear in the path.
  EXPECT_EQ(fieldOf<std::uint8_t>(resolveSetting(settings, "keySets[2][7].keyEnable[1]")),
            &settings.keySets.tables[2].rows[7].keyEnable[1]);
  EXPECT_EQ(fieldOf<std::string>(resolveSetting(settings, "function.serialNumber")),
            &settings.function.serialNumber);

  const auto address = resolveSetting(settings.address, "address[0]");
  ASSERT_TRUE(address);
  // std::get throws if the limit is of the other kind, so this also checks that an address has a
  // number limit.
  EXPECT_EQ(std::get<NumberSpec>(address->limit).max, 2097151);
  const auto name = resolveSetting(settings.keySets.tables[0], "[0].tableName");
  ASSERT_TRUE(name);
  EXPECT_EQ(std::get<TextSpec>(name->limit).maxBytes, kTableNameSize);
}

TEST(SettingPath, RefusesWhatNamesNoSingleField) {
  PagerSettings settings;
  // Covers unknown names, missing, surplus and out-of-range indices, broken brackets, stray dots
  // and a blank inside the path.
  for (const char* path :
       {"", "adress[0]", "address", "address[8]", "address[0][0]", "toneType[1]", "address[-1]", "address[x]",
        "address[]", "address[1", "logoText.x", ".status[0]", "status[0].", "status [0]"}) {
    EXPECT_FALSE(resolveSetting(settings.address, path)) << path;
  }
  for (const char* path : {"[40].id", "[0]", "[0].keyEnable", "[0].keyEnable[4]", "rows[0].id"})
    EXPECT_FALSE(resolveSetting(settings.keySets.tables[0], path)) << path;
  EXPECT_FALSE(resolveSetting(settings.function, "logoText[0]"));
  EXPECT_FALSE(resolveSetting(settings, "function"));
}

// A record or an array is told from a path that leads nowhere, so that a message can say which.
TEST(SettingPath, TellsAGroupOfSettingsFromNone) {
  PagerSettings settings;
  for (const char* path :
       {"function", "address", "address.toneType", "address.toneType[1]", "keySets", "keySets[2]",
        "keySets[2][7]", "keySets[2][7].keyEnable", "messageHeads.headText"}) {
    EXPECT_TRUE(namesSettingGroup(settings, path)) << path;
  }
  EXPECT_TRUE(namesSettingGroup(settings.address, "toneType[7]"));
  // Inside the address block this names the array of addresses; from the whole settings the same
  // word names the block itself.
  EXPECT_TRUE(namesSettingGroup(settings.address, "address"));
  // Neither a single field nor a path with a wrong name or index is a group, so false alone does
  // not say which of them it was.
  for (const char* path : {"function.language", "functions", "address.toneType[8]", "keySets[10]",
                           "keySets[2][7].keyEnable[1]", "address.toneType[1].x", "", "[0]"}) {
    EXPECT_FALSE(namesSettingGroup(settings, path)) << path;
  }
  EXPECT_FALSE(namesSettingGroup(settings.function, "logoText"));
  // toneType is an array of the address block, and the search stays within the part it was given.
  EXPECT_FALSE(namesSettingGroup(settings.function, "toneType"));
}

}  // namespace
}  // namespace pager
