/*
 * Tests the picture view with real mouse events: which points a click appends, what is drawn at
 * once and on a repaint, the line that previews a held button, and zooming with scroll bars.
 * Clicks go into the document's point list, whose cursor drawing and clicking share, so several
 * tests check that it is back at the last point. WatchedView records the strokes of the click
 * handler and counts paints; pixels are read from a grabbed image, which repaints the view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "DrawingContext.h"
#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "PictureHelpers.h"

namespace {

// What a drawing context was asked to do: 'M' move-to or 'L' line-to, and where.
struct Stroke {
    char kind;
    Point at;

    // Lets whole vectors of strokes be compared in a single expectation.
    friend bool operator==(const Stroke&, const Stroke&) = default;
};

std::ostream& operator<<(std::ostream& out, const Stroke& s)
{
    return out << s.kind << s.at;
}

// Writes each call into a vector that the caller owns. The context can be destroyed right after
// use and the strokes remain, but the vector has to outlive the context.
class RecordingContext : public DrawingContext {
public:
    explicit RecordingContext(std::vector<Stroke>& into) : log(into) {}
    void MoveTo(Point p) override { log.push_back({'M', p}); }
    void LineTo(Point p) override { log.push_back({'L', p}); }

private:
    std::vector<Stroke>& log;
};

// The view, with the click handler's drawing recorded and its paints counted.
class WatchedView : public COrvindelView {
public:
    using COrvindelView::COrvindelView;

    // Grows with each click until a test clears it.
    std::vector<Stroke> clickStrokes;
    int contextsOpened = 0;
    int paints = 0;

protected:
    // Stands in for the context that the click handler draws with. A click's own lines therefore
    // leave no pixels on this view; what a grabbed image shows comes from repainting.
    std::unique_ptr<DrawingContext> OpenClientContext() override
    {
        ++contextsOpened;
        return std::make_unique<RecordingContext>(clickStrokes);
    }

    void paintEvent(QPaintEvent* event) override
    {
        // Counts the event and then passes it on, so the view still paints as usual.
        ++paints;
        COrvindelView::paintEvent(event);
    }
};

class ViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(document.OnNewDocument());
        view = std::make_unique<WatchedView>(document);
        view->resize(700, 600);
        view->show();
        // A window that is not exposed yet gets no paint events, and the tests that compare paint
        // counts would have nothing to count.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        Settle();
    }

    // Lets every repaint that is due run.
    void Settle()
    {
        // The second round picks up events that were posted while the first one ran.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void Click(Point p) { QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(p.x, p.y)); }

    void Fill(int count, Point start)
    {
        // Points pushed here bypass the click handler: nothing is split and the modified flag
        // stays as it was. The x values alternate, so neighbours differ; an odd count ends on
        // start and an even one a unit to the right, so Fill(1000, {300, 300}) ends at {301, 300}.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(document.points->Push({start.x + i % 2, start.y}));
        PointsOf(document);
    }

    // The picture as the screen shows it, with the repaint that this takes.
    QImage Screen() { return view->grab().toImage(); }

    // Declared before the view, which refers to it, and so destroyed after it.
    COrvindelDoc document;
    std::unique_ptr<WatchedView> view;
};

struct ClickCase {
    const char* name;
    Point end;
    Point release;
    std::vector<Point> appended;
};

void PrintTo(const ClickCase& c, std::ostream* out)
{
    *out << c.name;
}

// ViewTest is already a test fixture, so only the parameter interface is added, not TestWithParam.
class ClickFromEnd : public ViewTest, public testing::WithParamInterface<ClickCase> {};

// The polyline holds two points ending at E when the release comes, all by real clicks.
TEST_P(ClickFromEnd, AppendsThesePointsInOrder)
{
    const ClickCase& c = GetParam();
    // Ten units to the left of the end is within one step, so these two clicks give exactly two
    // points.
    const Point before{c.end.x - 10, c.end.y};
    Click(before);
    Click(c.end);
    // Forgets what the preparing clicks did, so that the strokes and the flag below belong to the
    // tested click alone.
    view->clickStrokes.clear();
    document.SetModifiedFlag(false);

    Click(c.release);

    std::vector<Point> expected{before, c.end};
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    // Read before anything repaints: each append has left the cursor at the end.
    EXPECT_EQ(document.points->Current(), c.appended.back());
    EXPECT_EQ(PointsOf(document), expected);
    EXPECT_TRUE(document.IsModified());

    std::vector<Stroke> segments;
    // Rebuilds the expected strokes: each appended point gives a move to the point before it and a
    // line to itself, starting from the old end.
    Point from = c.end;
    for (const Point p : c.appended) {
        EXPECT_LE(std::abs(p.x - from.x), 125) << p;
        EXPECT_LE(std::abs(p.y - from.y), 125) << p;
        segments.push_back({'M', from});
        segments.push_back({'L', p});
        from = p;
    }
    EXPECT_EQ(view->clickStrokes, segments) << "each new segment drawn at once";
}

// Points are spaced 125 along the longer axis and the other coordinate is cut to a whole number.
// ShallowRight has at x = 325 the y 100 + 125 * 100 / 300 = 141. Going left or up, the spacing is
// counted from the release, so the short piece comes first: from 500 to 200 the points are 450,
// 325 and 200. Distances of 125 and 126 make y the longer axis: one step down, x is 200 + 125 *
// 125 / 126 = 324. A distance of exactly 125 needs no extra point.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, ClickFromEnd,
    testing::Values(
        ClickCase{"Right", {200, 100}, {500, 100}, {{325, 100}, {450, 100}, {500, 100}}},
        ClickCase{"Left", {500, 100}, {200, 100}, {{450, 100}, {325, 100}, {200, 100}}},
        ClickCase{"DownRight", {100, 100}, {400, 400}, {{225, 225}, {350, 350}, {400, 400}}},
        ClickCase{"UpLeft", {400, 400}, {100, 100}, {{350, 350}, {225, 225}, {100, 100}}},
        ClickCase{"ShallowRight", {200, 100}, {500, 200}, {{325, 141}, {450, 183}, {500, 200}}},
        ClickCase{"ShallowLeft", {500, 200}, {200, 100}, {{450, 183}, {325, 141}, {200, 100}}},
        ClickCase{"MinorTruncatedTowardZero", {200, 100}, {400, 50}, {{325, 69}, {400, 50}}},
        ClickCase{"EqualDistancesMakeYMajor", {200, 100}, {325, 226}, {{324, 225}, {325, 226}}},
        ClickCase{"ExactStepForward", {200, 200}, {325, 325}, {{325, 325}}},
        ClickCase{"ExactStepBack", {200, 200}, {75, 75}, {{75, 75}}},
        ClickCase{"OneBeyondAStep", {200, 200}, {326, 200}, {{325, 200}, {326, 200}}},
        ClickCase{"Near", {300, 300}, {310, 290}, {{310, 290}}}),
    [](const testing::TestParamInfo<ClickCase>& c) { return std::string(c.param.name); });

TEST_F(ViewTest, FirstReleaseIsThePictureFirstPointAndDrawsNothing)
{
    const int paintsBefore = view->paints;
    Click({40, 50});
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{40, 50}}));
    EXPECT_TRUE(document.IsModified());
    // The context is opened for the first point too, although there is no line to draw yet.
    EXPECT_EQ(view->contextsOpened, 1);
    EXPECT_TRUE(view->clickStrokes.empty());
    Settle();
    EXPECT_GT(view->paints, paintsBefore) << "a repaint was requested";
}

TEST_F(ViewTest, SecondPointFarFromTheFirstIsSplitLikeAnyOther)
{
    Click({100, 100});
    Click({400, 100});
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{100, 100}, {225, 100}, {350, 100}, {400, 100}}));
}

TEST_F(ViewTest, ReleaseOnTheEndAddsNothingAndKeepsTheModifiedState)
{
    Click({100, 100});
    Click({150, 120});
    document.SetModifiedFlag(false);
    view->clickStrokes.clear();
    // The repaints asked for by the first two clicks must be over before the count is taken, or
    // they would be blamed on the third.
    Settle();
    const int paintsBefore = view->paints;

    Click({150, 120});

    EXPECT_EQ(document.points->Count(), 2);
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(view->clickStrokes.empty());
    Settle();
    EXPECT_EQ(view->paints, paintsBefore);
}

TEST_F(ViewTest, ReleaseOnAnEarlierPointIsAppended)
{
    Click({100, 100});
    Click({150, 120});
    // Only the last point is checked for a repeat, so a polyline may return to a place it has
    // already visited.
    Click({100, 100});
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{100, 100}, {150, 120}, {100, 100}}));
}

TEST_F(ViewTest, FullPictureTakesNoMorePoints)
{
    // 1000 points is the limit. Fill() leaves the modified flag clear, so the check below would
    // notice a refused click that set it.
    Fill(1000, {300, 300});
    Settle();
    const int paintsBefore = view->paints;
    // One click within a step of the end and two that would need splitting; none may get in.
    for (const Point p : {Point{310, 300}, Point{600, 500}, Point{0, 0}})
        Click(p);
    EXPECT_EQ(document.points->Count(), 1000);
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(view->clickStrokes.empty());
    Settle();
    EXPECT_EQ(view->paints, paintsBefore);
}

struct LastRoomCase {
    const char* name;
    // How far from the end the click is made, always more than two steps so that it has to be
    // split.
    int dx;
    Point added;
};

void PrintTo(const LastRoomCase& c, std::ostream* out)
{
    *out << c.name;
}

class LastRoom : public ViewTest, public testing::WithParamInterface<LastRoomCase> {};

TEST_P(LastRoom, SplitStopsWhenTheListIsFull)
{
    // Leaves room for one point, with the end at {300, 300}.
    Fill(999, {300, 300});
    const Point end = document.points->Current();
    ASSERT_EQ(end, (Point{300, 300}));
    // To the right the split would be 425, 550 and 600; to the left, counted from the release at
    // 0, it would be 250, 125 and 0. The first of each fits and the clicked point itself is never
    // reached.
    Click({end.x + GetParam().dx, end.y});
    ASSERT_EQ(document.points->Count(), 1000);
    EXPECT_EQ(PointsOf(document).back(), GetParam().added);
    EXPECT_TRUE(document.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Cases, LastRoom,
    testing::Values(LastRoomCase{"Right", 300, {425, 300}}, LastRoomCase{"Left", -300, {250, 300}}),
    [](const testing::TestParamInfo<LastRoomCase>& c) { return std::string(c.param.name); });

class Repaint : public ViewTest {
protected:
    // Calls the drawing code directly with a recorder, so the strokes can be checked without a
    // paint event or pixels.
    std::vector<Stroke> Draw()
    {
        std::vector<Stroke> log;
        RecordingContext dc(log);
        view->OnDraw(dc);
        return log;
    }
};

TEST_F(Repaint, EmptyPictureDrawsNothing)
{
    EXPECT_TRUE(Draw().empty());
}

TEST_F(Repaint, OnePointOnlyMoves)
{
    ASSERT_TRUE(document.points->Push({5, 6}));
    EXPECT_EQ(Draw(), (std::vector<Stroke>{{'M', {5, 6}}}));
}

TEST_F(Repaint, DrawsThePolylineInOrderAndLeavesTheCursorAtTheEnd)
{
    for (const Point p : {Point{1, 2}, Point{30, 40}, Point{50, 10}})
        ASSERT_TRUE(document.points->Push(p));
    const std::vector<Stroke> polyline{{'M', {1, 2}}, {'L', {30, 40}}, {'L', {50, 10}}};
    EXPECT_EQ(Draw(), polyline);
    // Drawing walks the same cursor that the next click measures from. If it stopped elsewhere,
    // the line to {60, 20} below would start from the wrong point.
    EXPECT_EQ(document.points->Current(), (Point{50, 10}));
    EXPECT_EQ(Draw(), polyline) << "a second repaint draws the same";

    Click({60, 20});
    EXPECT_EQ(PointsOf(document).back(), (Point{60, 20}));
    EXPECT_EQ(view->clickStrokes, (std::vector<Stroke>{{'M', {50, 10}}, {'L', {60, 20}}})) << "measured from Q3";
}

TEST_F(Repaint, FullPictureDraws999Segments)
{
    Fill(1000, {10, 10});
    const std::vector<Stroke> log = Draw();
    // One move to the first point and 999 lines.
    ASSERT_EQ(log.size(), 1000u);
    EXPECT_EQ(log.front().kind, 'M');
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const Stroke& s) { return s.kind == 'L'; }), 999);
}

// Real pixels: the default pen, black, on the view's background.
TEST_F(Repaint, ClickedPolylineIsOnTheScreen)
{
    // Both lines are 100 long and are not split; together they make a corner at {150, 50}.
    Click({50, 50});
    Click({150, 50});
    Click({150, 150});
    Settle();
    const QImage screen = Screen();
    const QColor background = view->palette().color(view->backgroundRole());
    // The middle of each line must be black, while a place inside the corner and one far away keep
    // the background.
    EXPECT_EQ(QColor(screen.pixel(100, 50)), QColor(Qt::black));
    EXPECT_EQ(QColor(screen.pixel(150, 100)), QColor(Qt::black));
    EXPECT_EQ(QColor(screen.pixel(100, 100)), background);
    EXPECT_EQ(QColor(screen.pixel(300, 300)), background);
    EXPECT_EQ(document.points->Current(), (Point{150, 150}));
}

TEST_F(Repaint, PenTrackShowsTheDrawnPartInAnotherColourOverThePicture)
{
    Click({50, 50});
    Click({150, 50});
    Click({150, 150});
    // The track follows the first line and ends 30 units down the second, so the rest of that line
    // must keep its black.
    view->SetPenTrack({{50, 50}, {150, 50}, {150, 80}});
    Settle();
    // Accepts a range of blues, so the test does not depend on one exact shade.
    const auto drawn = [](QColor c) { return c.blue() > 150 && c.red() < 100; };
    QImage screen = Screen();
    EXPECT_TRUE(drawn(screen.pixel(100, 50))) << "the drawn part";
    EXPECT_TRUE(drawn(screen.pixel(150, 80))) << "the pen";
    EXPECT_EQ(QColor(screen.pixel(150, 120)), QColor(Qt::black)) << "what is still to draw";
    EXPECT_EQ(document.points->Current(), (Point{150, 150})) << "the next click goes on from the end";

    // An empty track takes the overlay away and the picture's own black shows again.
    view->SetPenTrack({});
    Settle();
    screen = Screen();
    EXPECT_EQ(QColor(screen.pixel(100, 50)), QColor(Qt::black));
}

TEST_F(Repaint, FarCoordinatesDrawWithoutHarm)
{
    // The first line spans 2 to the power of 32, less 1, on both axes, a difference that a 32-bit
    // int cannot hold.
    for (const Point p : {Point{INT_MIN, INT_MIN}, Point{INT_MAX, INT_MAX}, Point{-5, 700}, Point{10, 10}})
        ASSERT_TRUE(document.points->Push(p));
    const QImage screen = Screen();
    EXPECT_FALSE(screen.isNull());
    EXPECT_EQ(document.points->Current(), (Point{10, 10}));
}

// The view as the window has it: its clicks paint on the screen.
class ViewButtons : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(document.OnNewDocument());
        view.resize(300, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    COrvindelDoc document;
    // A plain COrvindelView, so the click handler draws through its own context and not into a
    // recorder.
    COrvindelView view{document};
};

}  // namespace

TEST_F(ViewButtons, OnlyTheLeftButtonDraws)
{
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(120, 20));
    QCoreApplication::processEvents();
    // Halfway between the two clicks, which are 100 apart and make a single line.
    EXPECT_EQ(QColor(view.grab().toImage().pixel(70, 20)), QColor(Qt::black));
    for (const auto button : {Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(&view, button, {}, QPoint(120, 120));
    EXPECT_EQ(document.points->Count(), 2);
}

// Qt delivers the release to the widget that took the press: dragged out over
// the status bar or past the window, it used to add points outside the picture.
TEST_F(ViewButtons, ReleaseOutsideTheViewAddsNothing)
{
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(20, 20));
    // The view is 300 by 200, so its pixels end at 299 and 199. {150, 200} and {300, 50} are the
    // first positions past the bottom and the right edge, and {-1, 50} the first past the left.
    for (const QPoint outside : {QPoint(150, 200), QPoint(300, 50), QPoint(-1, 50), QPoint(150, -40), QPoint(5000, 9000)}) {
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, outside);
    }
    // The last pixel inside the view still counts. The split starts from {20, 20}, which also
    // shows that none of the outside releases moved the end: at x = 145, y is 20 + 179 * 125 / 279
    // = 100.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(299, 199));
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{20, 20}, {145, 100}, {270, 180}, {299, 199}}));
}

// The line that shows what a held left button's release would append.
class PendingLine : public ViewTest {
protected:
    void Press(Point p) { QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(p.x, p.y)); }
    void DragTo(Point p)
    {
        // A drag changes no button, so the event names none as its cause and the left one as held
        // down. sendEvent delivers it before returning, and the test can look at the pending line
        // at once.
        QMouseEvent move(QEvent::MouseMove, QPointF(p.x, p.y), view->mapToGlobal(QPointF(p.x, p.y)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &move);
    }
    void Release(Point p) { QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(p.x, p.y)); }

    // Taken from the view's palette, so the pixel checks follow whatever colours the platform has.
    QColor Highlight() const { return view->palette().color(QPalette::Highlight); }
};

TEST_F(PendingLine, FollowsTheHeldButtonFromTheEndAndGoesWithTheRelease)
{
    Click({50, 50});
    Click({100, 50});
    Press({100, 150});
    DragTo({300, 50});
    // The line starts at the picture's last point, not where the button was pressed.
    EXPECT_EQ(view->PendingSegment(), (COrvindelView::Segment{{100, 50}, {300, 50}}));
    EXPECT_EQ(document.points->Count(), 2) << "nothing is added before the release";
    const QImage held = Screen();
    int drawn = 0;
    // Looks at 180 pixels along the line. The gaps between the dashes do not match, so a part of
    // them is enough.
    for (int x = 110; x < 290; ++x)
        drawn += QColor(held.pixel(x, 50)) == Highlight() ? 1 : 0;
    EXPECT_GT(drawn, 60) << "drawn, dashed, where the release would append";

    // The view is 600 high, so this is below it. Coming back inside brings the line back.
    DragTo({200, 700});
    EXPECT_FALSE(view->PendingSegment().has_value()) << "outside the view a release adds nothing";
    DragTo({150, 120});
    EXPECT_EQ(view->PendingSegment(), (COrvindelView::Segment{{100, 50}, {150, 120}}));

    Release({150, 120});
    EXPECT_FALSE(view->PendingSegment().has_value());
    EXPECT_EQ(PointsOf(document).back(), (Point{150, 120}));
    const QImage screen = Screen();
    // The new line runs from {100, 50} to {150, 120}, so nothing of the picture lies in this
    // stretch and a highlighted pixel could only be a leftover.
    for (int x = 160; x < 290; ++x)
        ASSERT_NE(QColor(screen.pixel(x, 50)), Highlight()) << "the line is gone, at " << x;
    EXPECT_EQ(QColor(screen.pixel(75, 50)), QColor(Qt::black)) << "the picture's paint is unchanged";
}

TEST_F(PendingLine, NoneWhereAReleaseWouldAppendNoLine)
{
    Press({60, 60});
    DragTo({80, 80});
    EXPECT_FALSE(view->PendingSegment().has_value()) << "empty picture: the release only starts it";
    Release({80, 80});
    Press({80, 80});
    EXPECT_FALSE(view->PendingSegment().has_value()) << "on the end: the release adds nothing";
    Release({80, 80});

    // The first release left one point and the second added none, so 999 more make the picture
    // full.
    Fill(999, {300, 300});
    Press({60, 60});
    DragTo({80, 80});
    EXPECT_FALSE(view->PendingSegment().has_value()) << "full picture";
    Release({80, 80});
}

TEST_F(PendingLine, GoesWhenClicksAreNoLongerTaken)
{
    Click({50, 50});
    Press({100, 100});
    // The press alone shows the line, before any movement.
    ASSERT_TRUE(view->PendingSegment().has_value());
    view->SetAcceptsClicks(false);
    EXPECT_FALSE(view->PendingSegment().has_value());
    // Moving on with the button still held must not bring the line back while clicks are refused.
    DragTo({120, 100});
    EXPECT_FALSE(view->PendingSegment().has_value());
    Release({120, 100});
    view->SetAcceptsClicks(true);
}

class Zoom : public ViewTest {
protected:
    void Load(const std::vector<Point>& picture)
    {
        for (const Point p : picture)
            ASSERT_TRUE(document.points->Push(p));
        // Points pushed straight into the list tell no one, so the views have to be informed
        // before the zoom and the bars can follow the picture.
        document.UpdateAllViews();
        Settle();
    }
};

TEST_F(Zoom, FitShowsAFarPictureAndAClickTakesTheNearestUnit)
{
    Load({{1000000, 1000000}, {1000000 + 6800, 1000000 + 2000}});
    view->SetZoom(COrvindelView::Zoom::Fit);
    EXPECT_TRUE(view->HorizontalBar()->isHidden()) << "nothing to scroll when the whole picture shows";
    const ViewMapping mapping = view->Mapping();
    // The view is 700 by 600 with a margin of 10: 680 / 6800 = 0.1 across and 580 / 2000 = 0.29
    // down, and the smaller one fits both.
    EXPECT_DOUBLE_EQ(mapping.Scale(), 0.1);
    const ViewPosition end = mapping.ToView({1006800, 1002000});
    // The line drops 2000 over 6800, so 30 pixels before its end it is about 9 pixels higher.
    EXPECT_EQ(QColor(Screen().pixel(static_cast<int>(end.x) - 30, static_cast<int>(end.y) - 9)), QColor(Qt::black))
        << "the picture is drawn in the view";

    // 3 pixels left of the end is 30 units; 1.04 pixels down is 10.4 units, the nearest being 10.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(end.x - 3, end.y + 1.04), view->mapToGlobal(QPointF()),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The event is built by hand because QTest::mouseClick takes whole pixels, and this position
    // has a fraction. The release is what appends the point, so no press is needed.
    QCoreApplication::sendEvent(view.get(), &release);
    EXPECT_EQ(PointsOf(document).back(), (Point{1006770, 1002010}));
}

TEST_F(Zoom, ActualSizeScrollsToAPictureLargerThanTheView)
{
    Load({{100, 100}, {5000, 100}, {5000, 3000}});
    QScrollBar* across = view->HorizontalBar();
    QScrollBar* down = view->VerticalBar();
    ASSERT_FALSE(across->isHidden());
    ASSERT_FALSE(down->isHidden());
    // The vertical bar takes its width from the drawing area, so positions near the right edge are
    // measured from that area and not from the whole view.
    EXPECT_EQ(view->DrawingArea().width(), view->width() - down->width());
    EXPECT_EQ(view->Mapping().ToPicture({0, 0}), (Point{0, 0})) << "the origin stays where it was";

    across->setValue(across->maximum());
    down->setValue(down->maximum());
    const QRect area = view->DrawingArea();
    // QRect's right() and bottom() are the last pixels inside, so one more is the first position
    // outside. With the picture ending at {5000, 3000}, that must be {5001, 3001}.
    EXPECT_EQ(view->Mapping().ToPicture({area.right() + 1.0, area.bottom() + 1.0}), (Point{5001, 3001}))
        << "the far corner scrolled into view";
    // The last column shows x = 5000, where the picture's vertical line runs down to 3000; 50
    // pixels up is y = 2950.
    EXPECT_EQ(QColor(Screen().pixel(area.right(), area.bottom() - 50)), QColor(Qt::black));

    Click({area.right() - 10, area.bottom() - 10});
    EXPECT_EQ(PointsOf(document).back(), (Point{4990, 2990})) << "a scrolled click lands under the pointer";

    view->SetZoom(COrvindelView::Zoom::Fit);
    EXPECT_TRUE(across->isHidden());
    EXPECT_TRUE(down->isHidden());
}

TEST_F(Zoom, SmallPictureNeedsNoScrollBars)
{
    Load({{10, 10}, {600, 500}});
    EXPECT_TRUE(view->HorizontalBar()->isHidden());
    EXPECT_TRUE(view->VerticalBar()->isHidden());
    // Without bars the drawing area is the entire view.
    EXPECT_EQ(view->DrawingArea(), view->rect());
}
