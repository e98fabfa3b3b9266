/*
 * Pins down how the point list stores points and moves its cursor. Next returns the point at the
 * cursor and steps past it, while Current gives the point last returned, or the first one after a
 * Rewind. Push appends without touching the cursor, so a caller who wants to stay on the newest
 * point must follow each Push with Next. At the end Next repeats the last point.
 */
#include <gtest/gtest.h>

#include "Points.h"

namespace {

Points& Fill(Points& list, int n)
{
    for (int i = 0; i < n; ++i)
        list.Push({i, -i});
    return list;
}

TEST(PointsCapacity, AcceptsTheThousandthPointAndRefusesTheNextWithoutChange)
{
    Points list;
    EXPECT_EQ(list.Capacity(), 1000);
    // One short of the capacity, so the next Push is the thousandth and still fits.
    Fill(list, 999);
    EXPECT_TRUE(list.Push({7, 7}));
    list.Next();
    list.Next();

    EXPECT_FALSE(list.Push({8, 8}));
    EXPECT_EQ(list.Count(), 1000);
    EXPECT_EQ(list.Current(), (Point{1, -1}));  // cursor untouched by the refusal
    list.Rewind();
    for (int i = 0; i < 999; ++i)
        ASSERT_EQ(list.Next(), (Point{i, -i}));
    EXPECT_EQ(list.Next(), (Point{7, 7}));
    EXPECT_EQ(list.Next(), (Point{7, 7}));  // the refused point never landed
}

TEST(PointsCursor, EmptyListAnswersOneValueAndKeepsTheCursorAtZero)
{
    // What an empty list returns is left open; it must only be the same value each time.
    Points list;
    const Point first = list.Next();
    EXPECT_EQ(list.Next(), first);
    EXPECT_EQ(list.Current(), first);
    list.Push({5, 6});
    EXPECT_EQ(list.Next(), (Point{5, 6}));  // cursor was still at 0
}

TEST(PointsCursor, NextAtTheEndRepeatsTheLastPoint)
{
    Points list;
    list.Push({1, 1});
    EXPECT_EQ(list.Next(), (Point{1, 1}));
    EXPECT_EQ(list.Next(), (Point{1, 1}));
    EXPECT_EQ(list.Current(), (Point{1, 1}));

    list.Push({2, 2});
    list.Push({3, 3});
    list.Rewind();
    for (int i = 0; i < 3; ++i)
        list.Next();
    EXPECT_EQ(list.Next(), (Point{3, 3}));
    EXPECT_EQ(list.Current(), (Point{3, 3}));
}

TEST(PointsCursor, CurrentAfterRewindIsTheFirstPointAndDoesNotMove)
{
    Points list;
    Fill(list, 3);
    list.Next();
    list.Next();
    list.Rewind();
    EXPECT_EQ(list.Current(), (Point{0, 0}));
    EXPECT_EQ(list.Current(), (Point{0, 0}));
    EXPECT_EQ(list.Next(), (Point{0, 0}));
    EXPECT_EQ(list.Next(), (Point{1, -1}));
}

TEST(PointsPush, AppendsAtTheEndWithoutMovingTheCursor)
{
    Points list;
    Fill(list, 2);
    list.Rewind();
    EXPECT_TRUE(list.Push({1, -1}));  // equal to the last point: stored all the same
    // The new point equals its neighbour, so the count is what shows that it was stored.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Current(), (Point{0, 0}));
    list.Next();
    list.Next();
    EXPECT_EQ(list.Next(), (Point{1, -1}));
    EXPECT_EQ(list.Current(), (Point{1, -1}));
}

TEST(PointsPush, PushThenNextKeepsTheCursorAtTheEnd)
{
    Points list;
    Fill(list, 4);
    list.Rewind();
    for (int i = 0; i < 4; ++i)
        list.Next();
    // The cursor had passed all four points; the pushed one is now next in line, so Next returns
    // it rather than repeating {3, -3}.
    list.Push({50, 60});
    EXPECT_EQ(list.Next(), (Point{50, 60}));
    EXPECT_EQ(list.Current(), (Point{50, 60}));
}

}  // namespace
