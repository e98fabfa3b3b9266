#include <gtest/gtest.h>

#include <windows.h>

#include "WindowsLockKeys.h"

namespace {

struct KeyCase {
    const char* name;
    bool caps;
    bool num;
    bool scroll;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowsLockKeys : public testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override { ASSERT_TRUE(GetKeyboardState(saved)); }
    void TearDown() override { SetKeyboardState(saved); }

    BYTE saved[256]{};
};

// The thread's keyboard state holds each lock's toggle in the low bit, and a
// pressed key in the high bit, which is not the lock being on.
TEST_P(WindowsLockKeys, ReadsEachToggleOnItsOwn)
{
    const KeyCase& c = GetParam();
    BYTE keys[256]{};
    keys[VK_CAPITAL] = c.caps ? 0x01 : 0x80;
    keys[VK_NUMLOCK] = c.num ? 0x01 : 0x80;
    keys[VK_SCROLL] = c.scroll ? 0x01 : 0x00;
    ASSERT_TRUE(SetKeyboardState(keys));
    const LockState state = ReadWindowsLockKeys();
    EXPECT_EQ(state.caps, c.caps);
    EXPECT_EQ(state.num, c.num);
    EXPECT_EQ(state.scroll, c.scroll);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsLockKeys,
    testing::Values(KeyCase{"NoneOnWhilePressed", false, false, false}, KeyCase{"Caps", true, false, false},
        KeyCase{"Num", false, true, false}, KeyCase{"Scroll", false, false, true}, KeyCase{"All", true, true, true}),
    [](const testing::TestParamInfo<KeyCase>& c) { return std::string(c.param.name); });

}  // namespace
