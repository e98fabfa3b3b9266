#include "OrvindelDoc.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

#include "Archive.h"
#include "Messages.h"
#include "SegmentSplit.h"

COrvindelDoc::~COrvindelDoc() = default;

bool COrvindelDoc::OnNewDocument()
{
    if (!DocumentBase::OnNewDocument())
        return false;
    points = std::make_unique<Points>();
    droppedOnLoad = 0;
    history.Clear();
    return true;
}

ClickResult COrvindelDoc::AppendClick(Point point, const AppendedPoint& appended)
{
    const std::int32_t before = points->Count();
    const bool reached = AppendChain(point, appended);
    // The whole click, its split points with it, is one step for Undo.
    RecordAppend(before);
    return ClickResult{points->Count() != before, !reached};
}

bool COrvindelDoc::AppendChain(Point point, const AppendedPoint& appended)
{
    if (points->Count() == 0)
        return AppendPoint(point, appended);
    // Split from the end that the list has now, with one point held as with
    // more, so that every step a click makes fits the device's one-byte step.
    // Only what the list can still take is worked out: a click far from the
    // end costs no more than a near one.
    const Point end = points->Current();
    const auto room = static_cast<std::size_t>(points->Capacity() - points->Count());
    const std::vector<Point> chain = SplitSegment(end, point, room);
    for (const Point next : chain) {
        if (!AppendPoint(next, appended))
            return false;
    }
    return static_cast<std::int64_t>(chain.size()) == SplitCount(end, point);
}

bool COrvindelDoc::AppendPoint(Point point, const AppendedPoint& appended)
{
    const std::optional<Point> end = points->Count() != 0 ? std::optional<Point>(points->Current()) : std::nullopt;
    if (!points->Push(point))
        return false;
    SetModifiedFlag(true);
    // The cursor must stay at the end of the list, where the next click expects it.
    points->Next();
    appended(end, point);
    return true;
}

void COrvindelDoc::RecordAppend(std::int32_t countBefore)
{
    const std::int32_t count = points->Count();
    if (count <= countBefore)
        return;
    PictureHistory::Edit edit;
    edit.keep = countBefore;
    points->Rewind();
    for (std::int32_t i = 0; i < count; ++i) {
        const Point p = points->Next();
        if (i >= countBefore)
            edit.added.push_back(p);
    }
    history.Record(std::move(edit));
}

void COrvindelDoc::ReplacePicture(std::vector<Point> picture)
{
    PictureHistory::Edit edit;
    edit.added = std::move(picture);
    points->Rewind();
    for (std::int32_t i = 0; i < points->Count(); ++i)
        edit.removed.push_back(points->Next());
    Rebuild(0, edit.added);
    history.Record(std::move(edit));
    Edited();
}

bool COrvindelDoc::Undo()
{
    if (!history.CanUndo())
        return false;
    const PictureHistory::Edit& edit = history.Undo();
    Rebuild(edit.keep, edit.removed);
    Edited();
    return true;
}

bool COrvindelDoc::Redo()
{
    if (!history.CanRedo())
        return false;
    const PictureHistory::Edit& edit = history.Redo();
    Rebuild(edit.keep, edit.added);
    Edited();
    return true;
}

void COrvindelDoc::MarkSaved()
{
    history.MarkSaved();
    SetModifiedFlag(false);
}

void COrvindelDoc::Rebuild(std::int32_t keep, const std::vector<Point>& tail)
{
    // A fresh list, as for every new picture: a list itself only ever grows.
    auto fresh = std::make_unique<Points>();
    points->Rewind();
    for (std::int32_t i = 0; i < keep && i < points->Count(); ++i)
        fresh->Push(points->Next());
    for (const Point p : tail) {
        if (!fresh->Push(p))
            break;
    }
    // The click handler measures from the cursor, so it stands at the end.
    for (std::int32_t i = 0; i < fresh->Count(); ++i)
        fresh->Next();
    points = std::move(fresh);
}

void COrvindelDoc::Edited()
{
    SetModifiedFlag(!history.AtSavedPoint());
    UpdateAllViews();
}

void COrvindelDoc::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        points->Rewind();
        for (std::int32_t i = 0; i < points->Count(); ++i) {
            const Point p = points->Next();
            ar.WriteInt32(p.x);
            ar.WriteInt32(p.y);
        }
        return;
    }

    droppedOnLoad = 0;
    // An empty picture is saved as an empty file, which must open again.
    while (!ar.AtEnd()) {
        Point p;
        p.x = ar.ReadInt32();
        p.y = ar.ReadInt32();
        if (!points->Push(p))
            ++droppedOnLoad;
    }
    UpdateAllViews();
}

DeviceStream COrvindelDoc::EncodeForDevice()
{
    const std::int32_t count = points->Count();

    // Size the buffer first, so a picture too long to send fails before it
    // allocates, and a sendable one allocates once.
    std::int64_t steps = 0;
    points->Rewind();
    Point previous = points->Next();
    for (std::int32_t i = 1; i < count; ++i) {
        const Point current = points->Next();
        steps += SplitCount(previous, current);
        if (steps > kMaxDeviceSteps)
            throw std::length_error(message::kTooManySteps);
        previous = current;
    }

    DeviceStream stream;
    stream.steps = static_cast<std::size_t>(steps);
    stream.bytes.reserve(stream.StepBytes() + 2);
    points->Rewind();
    previous = points->Next();
    for (std::int32_t i = 1; i < count; ++i) {
        const Point current = points->Next();
        for (const Point next : SplitSegment(previous, current)) {
            stream.bytes.push_back(static_cast<std::uint8_t>(next.x - previous.x + kStepOffset));
            stream.bytes.push_back(static_cast<std::uint8_t>(next.y - previous.y + kStepOffset));
            previous = next;
        }
    }
    stream.bytes.push_back(0);
    stream.bytes.push_back(0);
    return stream;
}
