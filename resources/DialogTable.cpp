#include "DialogTable.h"

#include <array>

namespace {

using Kind = DialogControl::Kind;

constexpr int kProgramIcon = 128;
constexpr int kOk = 1;

constexpr std::array kAboutControls{
    DialogControl{Kind::Icon, -1, 11, 17, 21, 20, "", kProgramIcon},
    DialogControl{Kind::Text, -1, 40, 10, 119, 8, "Orvindel Version 1.0"},
    DialogControl{Kind::Text, -1, 40, 19, 119, 8, "By the Orvindel developers"},
    DialogControl{Kind::DefaultButton, kOk, 178, 7, 50, 14, "OK"},
};

constexpr DialogLayout kAbout{100, "About Orvindel", "MS Sans Serif", 8, 235, 55, kAboutControls};

}  // namespace

const DialogLayout& AboutDialog()
{
    return kAbout;
}
