/*
 * Holds the message catalogue to its own header and to the string table, then checks how numbered
 * places in a text are filled. The header is read as plain text from the path in
 * ORVINDEL_MESSAGES_HEADER, so the count of declared constants does not depend on the catalogue
 * under test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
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
    // Going on from `at + 1` leaves the match just counted; searching from `at` would find it
    // again without end.
    for (auto at = source.find("inline constexpr const char* k"); at != std::string::npos;
         at = source.find("inline constexpr const char* k", at + 1))
        ++declared;
    // Equal counts would not notice one row listed twice while another is left out; the check for
    // distinct texts below does.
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
    // With 0 as the start the first number must be at least 1, and the strict comparison refuses
    // duplicates as well as disorder.
    int previous = 0;
    for (const StringResource& entry : MessageCatalogue()) {
        EXPECT_GT(entry.id, previous) << entry.text;
        EXPECT_LE(entry.id, 0xFFFF) << entry.text;
        EXPECT_EQ(strings.count(entry.id), 0u) << entry.id << " is the string table's";
        previous = entry.id;
    }
}

TEST(Fill, PutsEachValueInOnceWhereItsNumberStands)
{
    const struct {
        const char* text;
        std::initializer_list<std::string_view> values;
        const char* filled;
    } cases[] = {
        {"Save changes to %1?", {"a.orv"}, "Save changes to a.orv?"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"%1 (owner %2, mode %3)", {"/dev/ttyS1", "root", "0600"}, "/dev/ttyS1 (owner root, mode 0600)"},
        {"--port %1 names %1", {"COM2"}, "--port COM2 names COM2"},
        // A file may be named "%2": what is put in stays as it is.
        {"%1 and %2", {"%2", "b"}, "%2 and b"},
        {"%3 has no value, nor %0", {"a", "b"}, "%3 has no value, nor %0"},
        {"100% done, %", {"x"}, "100% done, %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(message::Fill(c.text, c.values), c.filled) << c.text;
    // Given one bare text instead of a list, %2 becomes empty; in the list cases above a number
    // without a value stays as written.
    EXPECT_EQ(message::Fill("%1, %2", "x"), "x, ");
}

}  // namespace
