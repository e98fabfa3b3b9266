#include "OrvindelDoc.h"

#include <stdexcept>

#include "Archive.h"
#include "SegmentSplit.h"

COrvindelDoc::~COrvindelDoc() = default;

bool COrvindelDoc::OnNewDocument()
{
    if (!DocumentBase::OnNewDocument())
        return false;
    points = std::make_unique<Points>();
    droppedOnLoad = 0;
    return true;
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
            throw std::length_error("The picture has too many steps to send to the device.");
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
