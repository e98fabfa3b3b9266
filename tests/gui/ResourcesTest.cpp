/*
 * Checks the text table, the lookups built on it and the two icons. The table itself must be
 * ordered and free of empty texts; on that ground the lookup tests can read an empty answer as "no
 * such number".
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QIcon>
#include <QImage>

#include "Icons.h"
#include "StringTable.h"

namespace {

TEST(StringTable, HoldsAll65TextsInIncreasingNumbers)
{
    const auto table = StringTable();
    ASSERT_EQ(table.size(), 65u);
    // Strictly increasing numbers also rule out duplicates. The loop starts at 1 because each
    // entry is compared with the one before it.
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].id, table[i].id) << "at entry " << i;
    for (const StringResource& entry : table)
        EXPECT_FALSE(entry.text.empty()) << entry.id;
}

struct TextCase {
    int id;
    std::string_view text;
};

// GoogleTest finds this function by its argument type, so a failing case is named by its number
// and not by a text with line breaks.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.id;
}

class StringLookup : public testing::TestWithParam<TextCase> {};

TEST_P(StringLookup, FindsTheExactText)
{
    EXPECT_EQ(ResourceString(GetParam().id), GetParam().text);
}

// The last three numbers, 127, 57645 and 61204, have no entry, and the lookup answers them with an
// empty text.
INSTANTIATE_TEST_SUITE_P(Texts, StringLookup,
    testing::Values(
        TextCase{128, "Orvindel Control Program\n\nOrvindel File\nOrvindel File(*.orv)\n.orv\nOrvindelFile\nOrvindelFile"},
        TextCase{32771, "Program the Microcontroller with this picture.\nProgram ATMEL"},
        TextCase{32772, "Choose the serial port that the Microcontroller is connected to\nSerial Port"},
        TextCase{57344, "Orvindel"},
        TextCase{57345, "Ready"},
        TextCase{57604, "Save the active document with a new name\nSave As"},
        TextCase{57631, "Open this document"},
        TextCase{57681, "Switch back to the previous window pane\nPrevious Pane"},
        TextCase{59139, "SCRL"},
        TextCase{59393, "Show or hide the status bar\nToggle StatusBar"},
        TextCase{61203, "Activate Task List"},
        TextCase{127, ""},
        TextCase{57645, ""},
        TextCase{61204, ""}));

TEST(StringTable, EveryRecentFileEntryHasTheSamePrompt)
{
    for (int id = 57616; id <= 57631; ++id)
        EXPECT_EQ(CommandPrompt(id), "Open this document") << id;
}

TEST(StringTable, PromptIsThePartBeforeTheLineBreak)
{
    // Text 32771 goes on with a line break and "Program ATMEL", which the prompt leaves out. Text
    // 57345 has no line break and comes back whole.
    EXPECT_EQ(CommandPrompt(32771), "Program the Microcontroller with this picture.");
    EXPECT_EQ(CommandPrompt(57665), "Quit the application; prompts to save documents");
    EXPECT_EQ(CommandPrompt(57345), "Ready");
    EXPECT_EQ(CommandPrompt(1), "");
}

TEST(StringTable, DocumentTemplateHasSevenFields)
{
    // The same parts as in text 128, divided at its line breaks. The two breaks in a row make an
    // empty second field, which still counts; index 7 lies past the end and gives an empty text.
    const std::string_view fields[] = {"Orvindel Control Program", "", "Orvindel File", "Orvindel File(*.orv)", ".orv",
        "OrvindelFile", "OrvindelFile"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(DocumentTemplateField(i), fields[i]) << "field " << i;
    EXPECT_EQ(DocumentTemplateField(7), "");
}

TEST(Icons, BothAre32By32Images)
{
    for (const QIcon& icon : {ProgramIcon(), DocumentIcon()}) {
        ASSERT_FALSE(icon.isNull());
        // QIcon may return a pixmap smaller than the size asked for, so the size is checked as
        // well.
        const QImage image = icon.pixmap(32, 32).toImage();
        EXPECT_EQ(image.size(), QSize(32, 32));
        std::set<QRgb> colours;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                colours.insert(image.pixel(x, y));
        }
        EXPECT_GT(colours.size(), 3u) << "a picture, not a blank square";
    }
}

}  // namespace
