/*
 * Checks a document's points as they are created, saved, loaded, replaced and undone. The fixture
 * starts each test with a new document and one counting view; Save and Load pass through an
 * Archive over a string, so stored bytes can be compared directly. A picture is stored as bare
 * eight byte records, x then y, with no header or count, so loading runs until the input ends.
 * PointsOf moves the cursor to the end, so a check of where an operation left it has to read
 * Current first.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Archive.h"
#include "ArchiveException.h"
#include "PictureFiles.h"
#include "OrvindelDoc.h"

namespace {

class CountingView : public DocumentBase::View {
public:
    void OnUpdate() override { ++updates; }
    int updates = 0;
};

class DocumentTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AddView(&view);
    }

    std::string Save()
    {
        std::ostringstream out;
        Archive ar(out);
        doc.Serialize(ar);
        return out.str();
    }

    // Loads into a fresh picture, as every open does.
    void Load(const std::string& bytes)
    {
        // A failed ASSERT leaves only Load, not the calling test. An exception from Serialize
        // passes through to the caller, with the whole records read so far still in doc.
        ASSERT_TRUE(doc.OnNewDocument());
        std::istringstream in(bytes);
        Archive ar(in);
        doc.Serialize(ar);
    }

    static std::string Record(std::int32_t x, std::int32_t y)
    {
        std::ostringstream out;
        Archive ar(out);
        ar.WriteInt32(x);
        ar.WriteInt32(y);
        return out.str();
    }

    COrvindelDoc doc;
    CountingView view;
};

TEST_F(DocumentTest, NewDocumentGivesAFreshEmptyListAndClearsTheModifiedFlag)
{
    doc.points->Push({1, 2});
    doc.SetModifiedFlag();
    const Points* before = doc.points.get();
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.points->Count(), 0);
    // Only the addresses are compared, as the old list may be gone by now. A pointer kept across
    // OnNewDocument must be fetched again.
    EXPECT_NE(doc.points.get(), before);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, TwoPointPictureIsTheseSixteenBytes)
{
    doc.points->Push({10, 20});
    doc.points->Push({-1, 300});
    EXPECT_EQ(Save(), std::string("\x0A\0\0\0\x14\0\0\0\xFF\xFF\xFF\xFF\x2C\x01\0\0", 16));
    EXPECT_EQ(doc.points->Current(), (Point{-1, 300}));  // the store leaves the cursor at the end
}

TEST_F(DocumentTest, SaveAndLoadGiveBackEveryPictureSizeUnchanged)
{
    for (int n = 1; n <= 1000; ++n) {
        ASSERT_TRUE(doc.OnNewDocument());
        std::vector<Point> picture;
        // The repeat case can use picture.back() because i % 7 == 3 first holds at i = 3, when the
        // list already has points.
        for (int i = 0; i < n; ++i) {
            // Equal neighbours, long steps and far negative values must all survive.
            const Point p = i % 7 == 3 ? picture.back() : Point{i * 1000 - 500000, i % 2 ? -i : INT32_MAX - i};
            picture.push_back(p);
            doc.points->Push(p);
        }
        const std::string bytes = Save();
        ASSERT_EQ(bytes.size(), 8u * n);
        Load(bytes);
        ASSERT_EQ(PointsOf(doc), picture) << n << " points";
        ASSERT_EQ(doc.DroppedOnLoad(), 0);
    }
}

TEST_F(DocumentTest, EmptyPictureSavesAsNothingAndOpensAgainEmpty)
{
    EXPECT_EQ(Save(), "");
    const int updatesBefore = view.updates;
    Load("");
    EXPECT_EQ(doc.points->Count(), 0);
    // OnNewDocument and Serialize together notify the view once, even when there are no points to
    // load.
    EXPECT_EQ(view.updates, updatesBefore + 1);
}

TEST_F(DocumentTest, LoadRefreshesViewsAndLeavesTheCursorAtTheStart)
{
    Load(Record(1, 1) + Record(2, 2));
    EXPECT_EQ(view.updates, 1);
    EXPECT_EQ(doc.points->Current(), (Point{1, 1}));
    EXPECT_EQ(doc.points->Next(), (Point{1, 1}));
}

TEST_F(DocumentTest, PartialRecordFailsWithEndOfFileAfterTheWholeRecords)
{
    // One byte cuts x short, four give a whole x with no y, and seven cut y short; none may leave
    // a half read point in the list.
    for (const std::size_t extra : {1u, 4u, 7u}) {
        const std::string bytes = Record(3, 4) + Record(5, 6) + std::string(extra, '\x01');
        try {
            Load(bytes);
            FAIL() << extra << " extra bytes loaded";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause, ArchiveException::Cause::EndOfFile);
        }
        EXPECT_EQ(PointsOf(doc), (std::vector<Point>{{3, 4}, {5, 6}})) << extra;
    }
}

TEST_F(DocumentTest, TwelveByteFileKeepsItsFirstPointAndFails)
{
    EXPECT_THROW(Load(Record(-7, 8) + "abcd"), ArchiveException);
    EXPECT_EQ(PointsOf(doc), (std::vector<Point>{{-7, 8}}));
}

TEST_F(DocumentTest, RecordsBeyondTheThousandthAreDroppedAndCounted)
{
    std::string bytes;
    for (int i = 0; i < 1234; ++i)
        bytes += Record(i, 2 * i);
    Load(bytes);
    ASSERT_EQ(doc.points->Count(), 1000);
    EXPECT_EQ(doc.DroppedOnLoad(), 234);
    EXPECT_EQ(PointsOf(doc).back(), (Point{999, 1998}));

    Load(Record(1, 1));  // a later load reports its own drops, not the earlier ones
    EXPECT_EQ(doc.DroppedOnLoad(), 0);
}

}  // namespace

// The Windows window has no Qt view: the document alone carries the history.
TEST_F(DocumentTest, ReplacedPictureComesBackWithUndoAndTheCursorAtItsEnd)
{
    for (const Point p : {Point{1, 1}, Point{2, 2}})
        ASSERT_TRUE(doc.points->Push(p));
    // The result is dropped; the call is here to move the cursor to the end.
    PointsOf(doc);
    // The 1 is the count before the edit, so undoing this step keeps {1, 1} and removes {2, 2}.
    // MarkSaved then ties the unmodified state to this place in the history, which is why undoing
    // the replacement clears the flag.
    doc.RecordAppend(1);
    doc.MarkSaved();
    const int updatesBefore = view.updates;

    doc.ReplacePicture({{7, 7}, {8, 8}, {9, 9}});
    EXPECT_EQ(PointsOf(doc), (std::vector<Point>{{7, 7}, {8, 8}, {9, 9}}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_GT(view.updates, updatesBefore);

    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.points->Current(), (Point{2, 2})) << "the next click measures from the end";
    EXPECT_EQ(PointsOf(doc), (std::vector<Point>{{1, 1}, {2, 2}}));
    EXPECT_FALSE(doc.IsModified()) << "back where it was saved";
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(PointsOf(doc), (std::vector<Point>{{1, 1}}));
    // The first point was pushed without a record, so no step is left that would remove it.
    EXPECT_FALSE(doc.Undo());

    ASSERT_TRUE(doc.Redo());
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.points->Current(), (Point{9, 9}));
    EXPECT_FALSE(doc.Redo());
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
}
