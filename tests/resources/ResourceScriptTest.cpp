#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "MenuTable.h"
#include "ResourceScript.h"

namespace {

struct KeyCase {
    const char* keys;
    int command;
    const char* line;
};

TEST(AcceleratorLine, NamesEachKeyByItsVirtualKeyAndModifiers)
{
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

TEST(ResourceTablesScript, NamesEveryKeyOfTheTableAndEveryMenuItem)
{
    std::string script;
    ASSERT_NO_THROW(script = ResourceTablesScript());
    for (const Accelerator& accelerator : MainAccelerators())
        EXPECT_NE(script.find(AcceleratorLine(accelerator.keys, accelerator.command)), std::string::npos)
            << accelerator.keys;
    for (const MenuPopup& popup : MainMenu()) {
        EXPECT_NE(script.find("POPUP " + ScriptString(popup.title)), std::string::npos) << popup.title;
        for (const MenuItem& item : popup.items) {
            if (item.kind == MenuItem::Kind::Separator)
                continue;
            EXPECT_NE(script.find(ScriptString(item.text) + ", " + std::to_string(item.command)), std::string::npos)
                << item.text;
        }
    }
}

}  // namespace
