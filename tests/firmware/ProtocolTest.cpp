/*
 * Feeds scripted bytes, line errors and idle times to the device's protocol decoder and compares
 * what it reports. Decode() starts a fresh decoder for each script and joins its events into one
 * text, so a case checks their order as well as their values. State carries over from input to
 * input: a handshake opens a picture, bytes then pair up into steps, and a broken byte or an idle
 * time closes it. A last test runs every step byte value through both halves of a pair.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceProtocol.h"
#include "orv_protocol.h"

namespace {

// One thing that happens on the line: a byte (perhaps with a framing or
// overrun error), or the line falling idle for the end-of-picture time.
struct Input {
    // Negative means no byte arrived, which is how Decode() tells the idle time from the byte
    // values 0 to 255.
    int byte = -1;
    bool error = false;
};

constexpr Input Idle{};
constexpr Input H{ORV_HANDSHAKE};
Input B(int byte) { return {byte}; }
Input Broken(int byte) { return {byte, true}; }

// What the device did, in a line: "answer", "repeat", "step dx,dy", "broken", "end".
std::string Decode(const std::vector<Input>& inputs)
{
    orv_protocol protocol{};
    orv_protocol_init(&protocol);
    std::string out;
    const auto say = [&out](const std::string& what) { out += (out.empty() ? "" : " ") + what; };
    for (const Input& in : inputs) {
        if (in.byte < 0) {
            // Idle adds a word only when it ends a picture. The cases expect silence before any
            // handshake, after an answer with no step byte yet, and after a broken picture, where
            // it just lets the next handshake count again.
            if (orv_protocol_idle(&protocol))
                say("end");
            continue;
        }
        orv_step step{};
        switch (orv_protocol_feed(&protocol, static_cast<std::uint8_t>(in.byte), in.error, &step)) {
        case ORV_ANSWER:
            say("answer");
            break;
        case ORV_STEP:
            say("step " + std::to_string(step.dx) + "," + std::to_string(step.dy));
            break;
        case ORV_REPEAT:
            say("repeat");
            break;
        case ORV_BROKEN:
            say("broken");
            break;
        // The first byte of a pair lands here, so a half step that is dropped later leaves no
        // trace in the text.
        case ORV_NOTHING:
            break;
        }
    }
    return out;
}

struct ProtocolCase {
    const char* name;
    std::vector<Input> inputs;
    std::string expected;

    friend void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }
};

class Protocol : public testing::TestWithParam<ProtocolCase> {};

TEST_P(Protocol, AnswersAndStepsAsTheProgramExpects)
{
    EXPECT_EQ(Decode(GetParam().inputs), GetParam().expected);
}

// What a byte means depends on whether the picture has begun, and its first step byte is enough
// for that. Before it, another handshake is a repeat and 251 or 255 is skipped; after it, a
// handshake is a new answer and 251 breaks the picture, even halfway through the first step. A
// step part is the byte less 125: 130, 120 gives 5,-5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Protocol,
    testing::Values(
        ProtocolCase{"HandshakeIsAnswered", {H}, "answer"},
        ProtocolCase{"HandshakeBytesRepeatUntilTheFirstStep", {H, H, H, H, B(130), B(120)},
                     "answer repeat repeat repeat step 5,-5"},
        ProtocolCase{"PairsAreHorizontalFirst", {H, B(0), B(250), B(250), B(0), B(125), B(125)},
                     "answer step -125,125 step 125,-125 step 0,0"},
        ProtocolCase{"ZeroByteIsAStepNotAnEnd", {H, B(0), B(0), B(0), B(0)}, "answer step -125,-125 step -125,-125"},
        ProtocolCase{"StepBytesBeforeAHandshakeIgnored", {B(125), B(0), B(250), H, B(126), B(124)},
                     "answer step 1,-1"},
        ProtocolCase{"BrokenFramesBeforeTheHandshakeIgnored", {Broken(ORV_HANDSHAKE), Broken(ORV_HANDSHAKE), H, B(130), B(130)},
                     "answer step 5,5"},
        ProtocolCase{"BrokenFramesOnlyNeverAnswered", {Broken(ORV_HANDSHAKE), Broken(0)}, ""},
        // A program that sends again right after its last picture: the
        // handshake ends that picture and is answered at once.
        ProtocolCase{"HandshakeAfterStepsEndsThePictureAndIsAnswered", {H, B(130), B(130), H, H, B(120), B(120)},
                     "answer step 5,5 answer repeat step -5,-5"},
        ProtocolCase{"HandshakeAfterAHalfStepDropsIt", {H, B(130), B(130), B(140), H, B(126), B(124)},
                     "answer step 5,5 answer step 1,-1"},
        // One byte garbled or lost would pair x with y for the rest of the picture.
        ProtocolCase{"BrokenFrameInsideAPictureAbandonsIt", {H, B(130), B(130), Broken(130), B(130), B(130)},
                     "answer step 5,5 broken"},
        ProtocolCase{"BrokenSecondByteOfAStepAbandonsIt", {H, B(130), Broken(130), B(130)}, "answer broken"},
        ProtocolCase{"BrokenFrameBeforeTheFirstStepAbandonsIt", {H, Broken(130), B(130), B(130)}, "answer broken"},
        ProtocolCase{"ByteAboveTheStepsInsideAPictureAbandonsIt", {H, B(130), B(251), B(130), B(130)}, "answer broken"},
        ProtocolCase{"Byte255InsideAPictureAbandonsIt", {H, B(130), B(130), B(255), B(130), B(130)},
                     "answer step 5,5 broken"},
        ProtocolCase{"AbandonedPictureIgnoresEvenHandshakesUntilIdle",
                     {H, B(130), B(130), Broken(0), H, B(126), B(126), Idle, H, B(126), B(126)},
                     "answer step 5,5 broken answer step 1,1"},
        ProtocolCase{"IdleEndsThePictureAndDropsAHalfStep", {H, B(130), B(130), B(140), Idle, B(130), B(130)},
                     "answer step 5,5 end"},
        ProtocolCase{"NextPictureAfterIdleNeedsItsOwnHandshake", {H, B(130), B(130), Idle, H, H, B(120), B(120)},
                     "answer step 5,5 end answer repeat step -5,-5"},
        ProtocolCase{"IdleBeforeAnyHandshakeDoesNothing", {Idle, B(130), Idle, H, B(130), B(130)}, "answer step 5,5"},
        ProtocolCase{"AnsweredThenQuietStillTakesALateFirstStep", {H, Idle, B(131), B(119), Idle},
                     "answer step 6,-6 end"},
        ProtocolCase{"OtherHighBytesBeforeTheFirstStepSkipped", {H, B(255), B(251), B(130), B(130)}, "answer step 5,5"}),
    [](const testing::TestParamInfo<ProtocolCase>& c) { return std::string(c.param.name); });

// One handshake serves the whole loop, so this also shows that a long run of good pairs keeps the
// picture open.
TEST(Protocol, EveryStepByteDecodesToItsPart)
{
    orv_protocol protocol{};
    orv_protocol_init(&protocol);
    orv_step step{};
    ASSERT_EQ(orv_protocol_feed(&protocol, ORV_HANDSHAKE, 0, &step), ORV_ANSWER);
    // The second byte mirrors the first, so the parts have opposite signs: byte 0 is paired with
    // 250 and must give -125,125. Swapped axes would fail for every value but the middle one, 125,
    // where both parts are 0.
    for (int byte = 0; byte <= ORV_LAST_STEP_BYTE; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        ASSERT_EQ(orv_protocol_feed(&protocol, b, 0, &step), ORV_NOTHING);
        // ASSERT here, since a pair that fails to complete would shift the pairing of all the
        // bytes after it.
        ASSERT_EQ(orv_protocol_feed(&protocol, static_cast<std::uint8_t>(ORV_LAST_STEP_BYTE - byte), 0, &step), ORV_STEP);
        EXPECT_EQ(step.dx, byte - kStepOffset);
        EXPECT_EQ(step.dy, ORV_LAST_STEP_BYTE - byte - kStepOffset);
    }
}

}  // namespace
