/*
 * Sends the generated resource script through the real resource compiler, named by
 * ORVINDEL_WINDRES, and compares what comes out with the tables that went in. The script gets a
 * second string table of awkward texts, is compiled to a .res file in a temporary folder, and
 * CompiledStrings decodes that file's bytes back into numbers and UTF-8 texts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "Messages.h"
#include "ResourceScript.h"
#include "StringTable.h"
#include "TemporaryFolder.h"
#include "Utf8.h"

namespace {

std::string Utf8(const std::u16string& text)
{
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A surrogate pair becomes one code point before encoding: 0xD83D 0xDD8A gives 0x10000 +
        // (0x3D << 10) + 0x18A = 0x1F58A, the last character of text 65003.
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        AppendUtf8(utf8, c);
    }
    return utf8;
}

// The string tables of a compiled .res file, by number, in UTF-8. Each
// resource is a header (sizes, type, name, flags) and its data, both padded
// to four bytes; a string block holds 16 counted UTF-16 strings.
std::map<int, std::string> CompiledStrings(const std::string& res)
{
    // The cast to an unsigned byte matters where char is signed: a byte of 0x80 or more would
    // otherwise extend its sign into the upper bits of the word.
    const auto byte = [&res](std::size_t at) { return static_cast<std::uint8_t>(res[at]); };
    const auto word = [&byte](std::size_t at) { return static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8); };
    const auto dword = [&word](std::size_t at) { return std::uint32_t{word(at)} | std::uint32_t{word(at + 2)} << 16; };
    constexpr std::uint16_t kStringType = 6;
    std::map<int, std::string> strings;
    for (std::size_t at = 0; at + 16 <= res.size();) {
        const std::uint32_t dataSize = dword(at);
        const std::uint32_t headerSize = dword(at + 4);
        // 0xFFFF in front of a type or a name says that a number follows instead of a string.
        if (word(at + 8) == 0xFFFF && word(at + 10) == kStringType && word(at + 12) == 0xFFFF) {
            // Blocks count from 1. Text 65000 lies in block 4063, which starts at 4062 * 16 =
            // 64992, so it is the string at index 8.
            int id = (word(at + 14) - 1) * 16;
            std::size_t next = at + headerSize;
            for (int i = 0; i < 16; ++i, ++id) {
                const std::uint16_t length = word(next);
                std::u16string text;
                for (std::uint16_t c = 0; c < length; ++c)
                    text += static_cast<char16_t>(word(next + 2 + 2 * c));
                // Unused places in a block have length 0. Leaving them out keeps the final count
                // of strings comparable with the tables.
                if (length > 0)
                    strings.emplace(id, Utf8(text));
                next += 2 + 2 * std::size_t{length};
            }
        }
        // Rounds up to the next multiple of four: a header of 32 bytes with 50 of data ends at 82,
        // and the next resource starts at 84.
        at = (at + headerSize + dataSize + 3) & ~std::size_t{3};
    }
    return strings;
}

// Texts that the script must carry through the resource compiler as they are.
constexpr StringResource kAwkward[] = {
    {65000, "100% of \"%1\", %2%"},
    {65001, "C:\\Pictures\\%2.orv"},
    {65002, "two\nlines\tand a tab"},
    {65003, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x96\x8A"},
    {65004, "'quoted' \"twice\"\"\""},
};

TEST(ResourceCompiler, ReadsEveryStringAndMessageOfTheScriptAsTheTablesHaveThem)
{
    const TemporaryFolder folder("orvindel-rc");
    ASSERT_FALSE(folder.Path().empty());
    std::string script = "#include <windows.h>\n" + ResourceTablesScript() + "\nSTRINGTABLE\nBEGIN\n";
    for (const StringResource& entry : kAwkward)
        script += "  " + std::to_string(entry.id) + ", " + ScriptString(entry.text) + "\n";
    script += "END\n";
    std::ofstream(folder / "tables.rc", std::ios::binary) << script;

    const std::string command = std::string(ORVINDEL_WINDRES) + " -O res " + (folder / "tables.rc").string() + " "
        + (folder / "tables.res").string() + " 2>" + (folder / "warnings.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream warnings(folder / "warnings.txt");
    // A warning fails the test too, even when the compiler's exit status is 0.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(warnings), {}), "");
    std::ifstream compiled(folder / "tables.res", std::ios::binary);
    const std::map<int, std::string> strings
        = CompiledStrings(std::string(std::istreambuf_iterator<char>(compiled), {}));

    for (const auto& table : {StringTable(), MessageCatalogue(), std::span<const StringResource>(kAwkward)}) {
        for (const StringResource& entry : table) {
            const auto found = strings.find(entry.id);
            ASSERT_NE(found, strings.end()) << entry.id;
            EXPECT_EQ(found->second, entry.text) << entry.id;
        }
    }
    // Each expected text was found above, so equal sizes also show that the compiler's output
    // holds no further strings.
    EXPECT_EQ(strings.size(), StringTable().size() + MessageCatalogue().size() + std::size(kAwkward));
}

}  // namespace
