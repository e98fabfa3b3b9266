/*
 * Plays short scripts of clicks and commands against a complete application and checks the
 * picture, the modified flag and whether Undo and Redo are enabled. Each case is a list of steps
 * that Run() carries out through real mouse clicks and menu actions, except for the step that
 * loads points straight into the document. The scripted answers are queued just before the command
 * that asks for them, and each must be used up by the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include "CommandLine.h"
#include "Commands.h"
#include "DocumentSession.h"
#include "FileNames.h"
#include "MainFrm.h"
#include "Orvindel.h"
#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "PictureHelpers.h"
#include "ScriptedPrompts.h"

namespace {

struct Step {
    enum Kind { Click, Undo, Redo, Save, New, Open, Fill999 };
    Kind kind;
    // Read for Click alone; the other kinds leave it at its default.
    Point at{};
};

Step ClickAt(std::int32_t x, std::int32_t y)
{
    return {Step::Click, {x, y}};
}

constexpr Step kUndo{Step::Undo};
constexpr Step kRedo{Step::Redo};
constexpr Step kSave{Step::Save};
constexpr Step kNew{Step::New};
constexpr Step kOpen{Step::Open};
constexpr Step kFill999{Step::Fill999};

// The file that Open reads.
const std::vector<Point> kFile{{5, 5}, {20, 20}};

struct UndoCase {
    const char* name;
    std::vector<Step> steps;
    // The picture afterwards: how many points, ending with these.
    int count;
    // Compared with the end of the picture only, so a picture of 1000 points need not be written
    // out. An empty list matches any picture, which leaves count to decide.
    std::vector<Point> ending;
    bool modified;
    bool canUndo;
    bool canRedo;
};

void PrintTo(const UndoCase& c, std::ostream* out)
{
    *out << c.name;
}

class UndoRedo : public testing::TestWithParam<UndoCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        WriteFile(folder.filePath("a.orv"), FileBytes(kFile));
        app = std::make_unique<COrvindelApp>(&prompts);
        ASSERT_TRUE(app->InitInstance(CommandLine{}));
        frame = app->MainFrame();
        doc = app->Document();
    }

    void Run(const Step& step)
    {
        switch (step.kind) {
        case Step::Click:
            QTest::mouseClick(frame->GetActiveView(), Qt::LeftButton, {}, QPoint(step.at.x, step.at.y));
            break;
        case Step::Undo:
            frame->Action(command::kEditUndo)->trigger();
            break;
        case Step::Redo:
            frame->Action(command::kEditRedo)->trigger();
            break;
        case Step::Save:
            // A document without a path asks where to save, and one with a path does not. An
            // answer queued without a question would stay in the list and fail the check at the
            // end of the test.
            if (app->Session()->PathName().empty())
                prompts.savePaths.push_back(FileSystemPath(folder.filePath("b.orv")));
            frame->Action(command::kFileSave)->trigger();
            break;
        case Step::New:
        case Step::Open:
            // The question about unsaved changes comes up for a modified document only, so its
            // answer is queued under the same condition.
            if (doc->IsModified())
                prompts.saveAnswers.push_back(Prompts::SaveChoice::Discard);
            if (step.kind == Step::Open) {
                prompts.openPaths.push_back(FileSystemPath(folder.filePath("a.orv")));
                frame->Action(command::kFileOpen)->trigger();
            } else {
                frame->Action(command::kFileNew)->trigger();
            }
            break;
        // Pushing into the list goes round the click handler, so there is no history step and no
        // modified flag. The x values alternate between 300 and 301, which keeps neighbours
        // different; the 999th point is pushed at count 998, so the picture ends at {300, 300}.
        case Step::Fill999:
            // Loaded points, which no Undo takes back.
            while (doc->points->Count() < 999)
                doc->points->Push({300 + doc->points->Count() % 2, 300});
            PointsOf(*doc);
            break;
        }
    }

    QTemporaryDir folder;
    // Declared before the application and therefore destroyed after it, since the application is
    // given its address.
    ScriptedPrompts prompts;
    std::unique_ptr<COrvindelApp> app;
    // Borrowed from the application, as is the document below; neither pointer may be used once
    // app is gone.
    CMainFrame* frame = nullptr;
    COrvindelDoc* doc = nullptr;
};

TEST_P(UndoRedo, LeavesThisPictureAndTheseCommands)
{
    const UndoCase& c = GetParam();
    for (const Step& step : c.steps)
        Run(step);

    const std::vector<Point> points = PointsOf(*doc);
    EXPECT_EQ(static_cast<int>(points.size()), c.count);
    // Stops the test before the iterator arithmetic below could step in front of the first point.
    ASSERT_GE(points.size(), c.ending.size());
    EXPECT_EQ(std::vector<Point>(points.end() - static_cast<std::ptrdiff_t>(c.ending.size()), points.end()), c.ending);
    EXPECT_EQ(doc->IsModified(), c.modified);
    EXPECT_EQ(frame->Action(command::kEditUndo)->isEnabled(), c.canUndo);
    EXPECT_EQ(frame->Action(command::kEditRedo)->isEnabled(), c.canRedo);
    EXPECT_TRUE(prompts.saveAnswers.empty() && prompts.savePaths.empty()) << "a prompt was not asked";
    EXPECT_TRUE(prompts.errors.empty());

    // The next click measures from the end that the history left.
    if (c.count > 0 && c.count < 1000) {
        // This needs a last point to start from and room for one more, hence the limits on the
        // count. One unit to the right is within a single step, so the click adds exactly that
        // point.
        const Point end = points.back();
        Run(ClickAt(end.x + 1, end.y));
        EXPECT_EQ(PointsOf(*doc).back(), (Point{end.x + 1, end.y}));
    }
}

// Steps are at most 125 long, so a click from 100 to 400 adds 225, 350 and 400, and one Undo
// removes all three. With 999 points ending at 300, a click at 600 has room for 425 alone; that
// single point is still one step. In SavePointGoneWithTheRedoPartStaysModified the two saved
// points are undone to one and a new click discards the way back, so the document stays modified
// although the count could match a saved one again later.
INSTANTIATE_TEST_SUITE_P(ClickSequences, UndoRedo,
    testing::Values(
        UndoCase{"NothingToUndoAtTheStart", {}, 0, {}, false, false, false},
        UndoCase{"UndoTakesBackAWholeSplitClick", {ClickAt(100, 100), ClickAt(400, 100), kUndo}, 1, {{100, 100}},
            true, true, true},
        UndoCase{"RedoAppendsTheSameSplitPoints", {ClickAt(100, 100), ClickAt(400, 100), kUndo, kRedo}, 4,
            {{100, 100}, {225, 100}, {350, 100}, {400, 100}}, true, true, false},
        UndoCase{"UndoToTheEmptyStartIsUnmodified", {ClickAt(10, 10), ClickAt(30, 10), kUndo, kUndo}, 0, {}, false,
            false, true},
        UndoCase{"UndoWithNothingLeftChangesNothing", {ClickAt(10, 10), kUndo, kUndo, kUndo}, 0, {}, false, false,
            true},
        UndoCase{"RedoWithNothingUndoneChangesNothing", {ClickAt(10, 10), kRedo}, 1, {{10, 10}}, true, true, false},
        UndoCase{"NewClickDropsTheRedoPart", {ClickAt(10, 10), ClickAt(30, 10), kUndo, ClickAt(10, 40)}, 2,
            {{10, 10}, {10, 40}}, true, true, false},
        UndoCase{"ClickOnTheEndAddsNoStepAndKeepsTheRedoPart", {ClickAt(10, 10), ClickAt(30, 10), kUndo,
            ClickAt(10, 10)}, 1, {{10, 10}}, true, true, true},
        UndoCase{"RefusedClickOfAFullPictureIsNoStep", {kFill999, ClickAt(600, 300), ClickAt(700, 300), kUndo}, 999,
            {{300, 300}}, false, false, true},
        UndoCase{"ClickCutShortByTheLimitIsOneStep", {kFill999, ClickAt(600, 300), kUndo, kRedo}, 1000,
            {{300, 300}, {425, 300}}, true, true, false},
        UndoCase{"BackAtTheSavePointIsUnmodified", {ClickAt(10, 10), kSave, ClickAt(30, 10), kUndo}, 1, {{10, 10}},
            false, true, true},
        UndoCase{"UndoPastTheSavePointIsModified", {ClickAt(10, 10), ClickAt(30, 10), kSave, kUndo}, 1, {{10, 10}},
            true, true, true},
        UndoCase{"RedoBackToTheSavePointIsUnmodified", {ClickAt(10, 10), ClickAt(30, 10), kSave, kUndo, kRedo}, 2,
            {{10, 10}, {30, 10}}, false, true, false},
        UndoCase{"SaveKeepsTheHistory", {ClickAt(10, 10), ClickAt(30, 10), kSave, kUndo, kUndo}, 0, {}, true, false,
            true},
        UndoCase{"SavePointGoneWithTheRedoPartStaysModified", {ClickAt(10, 10), ClickAt(30, 10), kSave, kUndo,
            ClickAt(10, 40), kUndo}, 1, {{10, 10}}, true, true, true},
        UndoCase{"NewClearsTheHistory", {ClickAt(10, 10), ClickAt(30, 10), kUndo, kNew}, 0, {}, false, false, false},
        UndoCase{"OpenClearsTheHistory", {ClickAt(10, 10), ClickAt(30, 10), kUndo, kOpen}, 2, kFile, false, false,
            false},
        UndoCase{"UndoStopsAtTheOpenedFile", {kOpen, ClickAt(40, 20), ClickAt(40, 60), kUndo, kUndo, kUndo}, 2,
            kFile, false, false, true}),
    [](const testing::TestParamInfo<UndoCase>& c) { return std::string(c.param.name); });

}  // namespace
