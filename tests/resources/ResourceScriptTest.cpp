/*
 * Checks the text of the resource script without running a resource compiler. AcceleratorLine and
 * ScriptString are compared with literal lines first; the tests of ResourceTablesScript then use
 * both to look for each key and menu item in the whole script. Unquoted undoes the quoting
 * independently of ScriptString, and StringBlock uses it to turn the string table back into
 * numbers and texts.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "MenuTable.h"
#include "Messages.h"
#include "ResourceScript.h"
#include "StringTable.h"

namespace {

// A resource-script string read back as the resource compiler reads it.
std::string Unquoted(std::string_view quoted)
{
    std::string text;
    // Starts after the opening quote and stops before the closing one, which also keeps `quoted[i
    // + 1]` inside the text.
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"' && quoted[i + 1] == '"') {
            text += '"';
            ++i;
        } else if (c == '\\') {
            const char next = quoted[++i];
            // An escaped character other than n or t stands for itself, so a doubled backslash
            // gives a single one.
            text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            text += c;
        }
    }
    return text;
}

// The STRINGTABLE block of `script`, number to text; a number met twice fails the test.
std::map<int, std::string> StringBlock(const std::string& script)
{
    std::map<int, std::string> strings;
    // Without a STRINGTABLE in the script, find gives npos and substr throws, which fails the test
    // instead of returning an empty map.
    std::istringstream lines(script.substr(script.find("STRINGTABLE\nBEGIN\n")));
    std::string line;
    // Two lines are dropped here, STRINGTABLE and BEGIN, so that the loop starts at the first
    // entry.
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line) && line != "END") {
        // The first comma ends the number; commas further on belong to the text.
        const auto comma = line.find(", ");
        const int id = std::stoi(line.substr(0, comma));
        EXPECT_TRUE(strings.emplace(id, Unquoted(line.substr(comma + 2))).second) << "number " << id << " twice";
    }
    return strings;
}

// `line` is compared whole, so spacing, lower-case hexadecimal digits and the order of the
// modifiers all count.
struct KeyCase {
    const char* keys;
    int command;
    const char* line;
};

TEST(AcceleratorLine, NamesEachKeyByItsVirtualKeyAndModifiers)
{
    // Letters and digits are named by their character code, N being 0x4e. Function keys count up
    // from F1 at 0x70: F6 is 0x70 + 5 = 0x75 and F24 is 0x70 + 23 = 0x87.
    const KeyCase cases[] = {
        {"Ctrl+N", 57600, "0x4e, 57600, VIRTKEY, CONTROL"},
        {"Alt+Backspace", 57643, "0x8, 57643, VIRTKEY, ALT"},
        {"Shift+Del", 57635, "0x2e, 57635, VIRTKEY, SHIFT"},
        {"Ctrl+Ins", 57634, "0x2d, 57634, VIRTKEY, CONTROL"},
        {"Shift+Ins", 57637, "0x2d, 57637, VIRTKEY, SHIFT"},
        {"F6", 57680, "0x75, 57680, VIRTKEY"},
        {"Shift+F6", 57681, "0x75, 57681, VIRTKEY, SHIFT"},
        {"F24", 1, "0x87, 1, VIRTKEY"},
        {"Ctrl+Shift+Z", 57644, "0x5a, 57644, VIRTKEY, CONTROL, SHIFT"},
        {"Esc", 2, "0x1b, 2, VIRTKEY"},
        {"Ctrl+0", 3, "0x30, 3, VIRTKEY, CONTROL"},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(AcceleratorLine(c.keys, c.command), c.line) << c.keys;
}

TEST(AcceleratorLine, RefusesWhatItCannotNameInsteadOfBindingAnotherKey)
{
    // Passed through as a code, a small n would be 0x6e, the keypad's decimal key, and F0 would be
    // 0x6f, the keypad's divide key. Hence the exception instead of a line that binds something
    // else.
    for (const char* keys : {"Ctrl+n", "Ctrl+Foo", "Hyper+N", "F0", "F25", "Ctrl+F1x", ""})
        EXPECT_THROW(AcceleratorLine(keys, 1), std::invalid_argument) << keys;
}

TEST(ScriptString, EscapesQuotesBackslashesAndLineBreaks)
{
    EXPECT_EQ(ScriptString("Ready"), "\"Ready\"");
    EXPECT_EQ(ScriptString("a \"b\""), "\"a \"\"b\"\"\"");
    EXPECT_EQ(ScriptString("C:\\x"), "\"C:\\\\x\"");
    EXPECT_EQ(ScriptString("&New\tCtrl+N"), "\"&New\\tCtrl+N\"");
    EXPECT_EQ(ScriptString("Prompt\nName"), "\"Prompt\\nName\"");
}

TEST(ScriptString, KeepsPercentSignsAndUtf8AsTheyAreAndEscapesTheRest)
{
    const char* const texts[] = {
        "Ready",
        "Save changes to %1?",
        "100% of \"%1\"",
        "C:\\Pictures\\%2.orv",
        "two\nlines\tand a tab",
        "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x96\x8A",
        "",
    };
    for (const char* text : texts)
        EXPECT_EQ(Unquoted(ScriptString(text)), text) << text;
    EXPECT_EQ(ScriptString("50%"), "\"50%\"");
    EXPECT_EQ(ScriptString("\xC3\xA9"), "\"\xC3\xA9\"");
}

TEST(ResourceTablesScript, NamesEveryKeyOfTheTableAndEveryMenuItem)
{
    std::string script;
    // Stops here if building the script throws, since searching an empty script would only add
    // misleading failures.
    ASSERT_NO_THROW(script = ResourceTablesScript());
    for (const Accelerator& accelerator : MainAccelerators())
        EXPECT_NE(script.find(AcceleratorLine(accelerator.keys, accelerator.command)), std::string::npos)
            << accelerator.keys;
    for (const MenuPopup& popup : MainMenu()) {
        EXPECT_NE(script.find("POPUP " + ScriptString(popup.title)), std::string::npos) << popup.title;
        for (const MenuItem& item : popup.items) {
            // A menu script writes a separator without text or command, so there is no such pair
            // to look for.
            if (item.kind == MenuItem::Kind::Separator)
                continue;
            EXPECT_NE(script.find(ScriptString(item.text) + ", " + std::to_string(item.command)), std::string::npos)
                << item.text;
        }
    }
}

TEST(ResourceTablesScript, StringTableHoldsEveryStringAndEveryMessageWithItsExactText)
{
    const std::map<int, std::string> block = StringBlock(ResourceTablesScript());
    for (const auto& table : {StringTable(), MessageCatalogue()}) {
        for (const StringResource& entry : table) {
            const auto found = block.find(entry.id);
            ASSERT_NE(found, block.end()) << entry.id;
            EXPECT_EQ(found->second, entry.text) << entry.id;
        }
    }
    // StringBlock stops at the first END, so equal sizes also require strings and messages to
    // share one block, with nothing else in it.
    EXPECT_EQ(block.size(), StringTable().size() + MessageCatalogue().size());
}

}  // namespace
