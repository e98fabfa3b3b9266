#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "Messages.h"
#include "StringTable.h"

namespace {

TEST(MessageCatalogue, EveryTextOfTheHeaderHasItsOwnRow)
{
    std::ifstream header(ORVINDEL_MESSAGES_HEADER);
    ASSERT_TRUE(header) << ORVINDEL_MESSAGES_HEADER;
    const std::string source((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
    std::size_t declared = 0;
    for (auto at = source.find("inline constexpr const char* k"); at != std::string::npos;
         at = source.find("inline constexpr const char* k", at + 1))
        ++declared;
    EXPECT_EQ(MessageCatalogue().size(), declared);
    std::set<std::string_view> texts;
    for (const StringResource& entry : MessageCatalogue())
        EXPECT_TRUE(texts.insert(entry.text).second) << entry.id << " repeats \"" << entry.text << '"';
}

TEST(MessageCatalogue, NumbersRiseAndClashWithNoneOfTheStringTable)
{
    std::set<int> strings;
    for (const StringResource& entry : StringTable())
        strings.insert(entry.id);
    int previous = 0;
    for (const StringResource& entry : MessageCatalogue()) {
        EXPECT_GT(entry.id, previous) << entry.text;
        EXPECT_LE(entry.id, 0xFFFF) << entry.text;
        EXPECT_EQ(strings.count(entry.id), 0u) << entry.id << " is the string table's";
        previous = entry.id;
    }
}

}  // namespace
