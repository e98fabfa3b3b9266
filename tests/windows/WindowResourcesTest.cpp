/*
 * Compares the menu, accelerators, strings and About box compiled into the window program with the
 * C++ tables that describe them, and looks for its icons and manifest. The module is loaded once
 * for the suite as a data file, and the tests share it through a static handle. Each test loads
 * its resource through Win32 and walks it beside the table, with wide text turned into UTF-8 by
 * Narrow before it is compared.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "DialogTable.h"
#include "MenuTable.h"
#include "Messages.h"
#include "ResourceScript.h"
#include "StringTable.h"

namespace {

// The window program, read as data: a cross build names it by its Linux path, which wine reads on drive Z:.
class WindowResources : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        program = LoadLibraryExA(ORVINDEL_WINDOW_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }

    static void TearDownTestSuite()
    {
        FreeLibrary(program);
        program = nullptr;
    }

    // A failed load leaves the handle null, and this fatal check then stops each test before its
    // body uses it.
    void SetUp() override { ASSERT_NE(program, nullptr) << ORVINDEL_WINDOW_PROGRAM << ": error " << GetLastError(); }

    // Converts UTF-16 to UTF-8 in two calls, the first only to measure. A negative length means
    // the text ends at its null.
    static std::string Narrow(const wchar_t* text, int length = -1)
    {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
        std::string narrow(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
        // With length -1 the size counts the terminating null, so "Orvindel" measures 9 and is cut
        // back to 8. With an explicit length no null is counted and nothing may be removed.
        if (length < 0 && !narrow.empty())
            narrow.pop_back();
        return narrow;
    }

    static std::string ItemText(HMENU menu, int position)
    {
        // Holds up to 255 characters and the null; a longer item would be cut and fail the
        // comparison.
        wchar_t text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
        return Narrow(text);
    }

    static inline HMODULE program = nullptr;
};

TEST_F(WindowResources, Menu128IsTheMenuTable)
{
    const HMENU bar = LoadMenuW(program, MAKEINTRESOURCEW(128));
    ASSERT_NE(bar, nullptr) << GetLastError();
    const auto popups = MainMenu();
    // The counts are compared with a fatal check, here and for each popup, so the loops below
    // index the menu and the table within range.
    ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(popups.size()));
    for (std::size_t p = 0; p < popups.size(); ++p) {
        SCOPED_TRACE(std::string(popups[p].title));
        EXPECT_EQ(ItemText(bar, static_cast<int>(p)), popups[p].title);
        const HMENU items = GetSubMenu(bar, static_cast<int>(p));
        ASSERT_NE(items, nullptr);
        ASSERT_EQ(GetMenuItemCount(items), static_cast<int>(popups[p].items.size()));
        for (std::size_t i = 0; i < popups[p].items.size(); ++i) {
            const MenuItem& item = popups[p].items[i];
            const UINT state = GetMenuState(items, static_cast<UINT>(i), MF_BYPOSITION);
            if (item.kind == MenuItem::Kind::Separator) {
                EXPECT_NE(state & MF_SEPARATOR, 0u) << "item " << i;
                // A separator has neither text nor a command to compare.
                continue;
            }
            EXPECT_EQ(ItemText(items, static_cast<int>(i)), item.text);
            EXPECT_EQ(GetMenuItemID(items, static_cast<int>(i)), static_cast<UINT>(item.command)) << item.text;
            // Only the recent-file place stays greyed until the list has an entry.
            EXPECT_EQ((state & MF_GRAYED) != 0, item.kind == MenuItem::Kind::RecentFiles) << item.text;
        }
    }
    // Destroys the popups along with the bar, so the handles from GetSubMenu need no call of their
    // own.
    DestroyMenu(bar);
}

TEST_F(WindowResources, Accelerators128AreTheKeyTableInItsOrder)
{
    const HACCEL table = LoadAcceleratorsW(program, MAKEINTRESOURCEW(128));
    ASSERT_NE(table, nullptr) << GetLastError();
    // With a null buffer the call only returns the number of entries, which sizes the vector for
    // the second call.
    std::vector<ACCEL> keys(static_cast<std::size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
    CopyAcceleratorTableW(table, keys.data(), static_cast<int>(keys.size()));
    const auto expected = MainAccelerators();
    ASSERT_EQ(keys.size(), expected.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        char line[96];
        // Rebuilds the entry as a line of resource script, to match what AcceleratorLine gives.
        // Key 0x4F with FCONTROL and command 100 becomes "0x4f, 100, VIRTKEY, CONTROL"; the
        // modifiers keep the order control, shift, alt.
        std::snprintf(line, sizeof line, "0x%x, %u, VIRTKEY%s%s%s", keys[i].key, keys[i].cmd,
            (keys[i].fVirt & FCONTROL) ? ", CONTROL" : "", (keys[i].fVirt & FSHIFT) ? ", SHIFT" : "",
            (keys[i].fVirt & FALT) ? ", ALT" : "");
        EXPECT_NE(keys[i].fVirt & FVIRTKEY, 0) << expected[i].keys;
        EXPECT_EQ(line, AcceleratorLine(expected[i].keys, expected[i].command)) << expected[i].keys;
    }
    DestroyAcceleratorTable(table);
}

TEST_F(WindowResources, StringTableHoldsEveryTextOfTheTableAndOfTheMessages)
{
    for (const auto& table : {StringTable(), MessageCatalogue()}) {
        for (const StringResource& entry : table) {
            const wchar_t* text = nullptr;
            // A buffer size of 0 makes LoadStringW store a pointer to the text inside the resource
            // instead of copying it. That text need not end in a null, so the returned length has
            // to go to Narrow. A missing string gives 0, and so would an empty one.
            const int length = LoadStringW(program, static_cast<UINT>(entry.id), reinterpret_cast<LPWSTR>(&text), 0);
            ASSERT_GT(length, 0) << entry.id;
            EXPECT_EQ(Narrow(text, length), entry.text) << entry.id;
        }
    }
}

TEST_F(WindowResources, Dialog100IsTheAboutBoxOfTheTable)
{
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(AboutDialog().id), MAKEINTRESOURCEW(5));  // RT_DIALOG
    ASSERT_NE(found, nullptr);
    // DIALOGEX: version 1, signature 0xFFFF, then help id, styles, count, place, menu, class, caption.
    const auto* words = static_cast<const WORD*>(LockResource(LoadResource(program, found)));
    ASSERT_EQ(words[0], 1);
    ASSERT_EQ(words[1], 0xFFFF);
    const auto* dialog = words + 2;
    // Offsets count from the help id, after the version and signature. Help id, extended style and
    // style take 12 bytes, so the control count is at 12, x and y are at 14 and 16, and width and
    // height at 18 and 20.
    EXPECT_EQ(*reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(dialog) + 12),
        AboutDialog().controls.size());
    const auto* width = reinterpret_cast<const short*>(reinterpret_cast<const BYTE*>(dialog) + 18);
    EXPECT_EQ(width[0], AboutDialog().width);
    EXPECT_EQ(width[1], AboutDialog().height);
    const auto* menu = reinterpret_cast<const WORD*>(width + 2);
    // Menu and class take one zero WORD each only when absent. Both checks are fatal because the
    // caption is looked for right after those two words.
    ASSERT_EQ(menu[0], 0) << "no menu";
    ASSERT_EQ(menu[1], 0) << "the standard class";
    EXPECT_EQ(Narrow(reinterpret_cast<const wchar_t*>(menu + 2)), AboutDialog().caption);
}

TEST_F(WindowResources, IconsAndTheManifestForCommonControls6AndPerMonitorDpi)
{
    for (const int icon : {128, 134})
        EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(icon), MAKEINTRESOURCEW(14)), nullptr) << icon;
    // Id 1 is the manifest that Windows applies when it starts an executable.
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    // Resource data carries no terminating null, so the string is built with the size of the
    // resource.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(program, found))),
        SizeofResource(program, found));
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
}

}  // namespace
