/*
 * Checks the version block and the icon built into a finished Windows program by reading them back
 * through the Win32 version and resource calls. The fixture copies the whole version block into
 * memory before each of its tests, and Query hands out pointers into that copy for comparison with
 * fixed values. The icon test does without the fixture and loads the program as a data file, so
 * none of its code runs.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The program under test. A cross build names it by its Linux path, which
// wine reads on drive Z:, the drive of the current folder.
const char* const kProgram = ORVINDEL_RESOURCE_PROGRAM;

class ProgramResources : public testing::Test {
protected:
    void SetUp() override
    {
        DWORD ignored = 0;
        // A size of zero means there is no version block to read. A fatal failure in SetUp also
        // keeps the test body from running on an empty block.
        const DWORD size = GetFileVersionInfoSizeA(kProgram, &ignored);
        ASSERT_NE(size, 0u) << "no version block in " << kProgram << ", error " << GetLastError();
        block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(kProgram, 0, size, block.data()));
    }

    // The value at `path` in the block, or null.
    const void* Query(const char* path, UINT* length = nullptr)
    {
        void* value = nullptr;
        UINT size = 0;
        if (!VerQueryValueA(block.data(), path, &value, &size))
            return nullptr;
        if (length != nullptr)
            *length = size;
        return value;
    }

    // Owns the memory that Query's results point into, so it must not be resized while a test
    // still holds one.
    std::vector<char> block;
};

TEST_F(ProgramResources, FixedPartIsVersion1001OfAnApplication)
{
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query("\\", &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each DWORD packs two parts of the version, the high word first: 0x00010000 is 1.0 and the LS
    // value 0x00000001 is 0.1, together 1.0.0.1.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
}

TEST_F(ProgramResources, OneTranslationUsEnglishUnicode)
{
    UINT length = 0;
    const auto* translation = static_cast<const WORD*>(Query("\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(length, 2 * sizeof(WORD));
    // 0x0409 is US English and 0x04B0 is 1200, the Unicode code page. Written as eight hex digits,
    // the pair names the string table read in the next test.
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04B0);
}

TEST_F(ProgramResources, StringTableHoldsTheOriginalTexts)
{
    const struct {
        const char* name;
        const char* text;
    } entries[] = {
        {"CompanyName", ""},
        {"FileDescription", "Orvindel MFC Application"},
        {"FileVersion", "1, 0, 0, 1"},
        {"InternalName", "Orvindel"},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "Orvindel.EXE"},
        {"ProductName", "Orvindel Application"},
        {"ProductVersion", "1, 0, 0, 1"},
    };
    for (const auto& entry : entries) {
        const std::string path = std::string("\\StringFileInfo\\040904B0\\") + entry.name;
        const auto* text = static_cast<const char*>(Query(path.c_str()));
        ASSERT_NE(text, nullptr) << entry.name;
        EXPECT_STREQ(text, entry.text) << entry.name;
    }
}

TEST(ProgramIcon, Icon128Is32By32)
{
    const HMODULE program = LoadLibraryExA(kProgram, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr) << GetLastError();
    EXPECT_NE(FindResourceA(program, MAKEINTRESOURCEA(128), MAKEINTRESOURCEA(14)), nullptr);  // RT_GROUP_ICON
    const auto icon = static_cast<HICON>(LoadImageA(program, MAKEINTRESOURCEA(128), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    ASSERT_NE(icon, nullptr) << GetLastError();
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    ASSERT_NE(GetObjectA(info.hbmColor, sizeof colour, &colour), 0);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    // GetIconInfo creates both bitmaps for the caller, so destroying the icon does not free them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    FreeLibrary(program);
}

}  // namespace
