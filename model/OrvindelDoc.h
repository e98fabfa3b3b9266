#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "DeviceStream.h"
#include "DocumentBase.h"
#include "PictureHistory.h"
#include "Points.h"

class Archive;

struct ClickResult {
    // The click added points.
    bool changed = false;
    // The list could not take the whole click: it holds all the points it can.
    bool full = false;
};

// The one picture that the program shows, edits, saves and sends.
class COrvindelDoc : public DocumentBase {
public:
    // A picture that would need more steps than this is refused by the encoder:
    // only a file can hold one, and it would take hours on the line.
    static constexpr std::int64_t kMaxDeviceSteps = std::int64_t{1} << 22;

    COrvindelDoc() = default;
    ~COrvindelDoc() override;

    bool OnNewDocument() override;

    // Stores the points, or appends those of the file to the list. Throws
    // ArchiveException; a load that ends inside a record keeps the points read
    // before it.
    void Serialize(Archive& ar);

    // The steps from point to point, split to at most 125 per axis, and the
    // end bytes. Leaves the cursor at the end. Throws std::length_error beyond
    // kMaxDeviceSteps.
    DeviceStream EncodeForDevice();

    // Points of the last load that did not fit the list.
    std::int64_t DroppedOnLoad() const { return droppedOnLoad; }
    // Records of the file that its loader left unread, because the list could
    // not have taken them.
    void CountDroppedOnLoad(std::int64_t records) { droppedOnLoad += records; }

    // Extends the polyline to `point`, through a chain of points where it lies
    // more than one step away, as one edit for Undo, and leaves the list's
    // cursor at its end. `appended` hears of each point as it goes in, with
    // the point before it (none for the picture's first).
    using AppendedPoint = std::function<void(std::optional<Point> from, Point to)>;
    ClickResult AppendClick(Point point, const AppendedPoint& appended);

    // The points appended since the picture held `countBefore`, as one edit
    // that Undo takes back; nothing when there are none.
    void RecordAppend(std::int32_t countBefore);
    // Makes `picture` (at most Capacity points) the whole picture, as one edit.
    void ReplacePicture(std::vector<Point> picture);

    bool CanUndo() const { return history.CanUndo(); }
    bool CanRedo() const { return history.CanRedo(); }
    // Each leaves the picture modified unless it is back where it was saved,
    // and the list's cursor at its end. False when there is nothing to do.
    bool Undo();
    bool Redo();
    // The picture was written to its file: unmodified, and its saved state.
    void MarkSaved();

    std::unique_ptr<Points> points;

private:
    // The first `keep` points, then `tail`.
    void Rebuild(std::int32_t keep, const std::vector<Point>& tail);
    void Edited();
    // False when the list could not take the whole click.
    bool AppendChain(Point point, const AppendedPoint& appended);
    // False when the list is full.
    bool AppendPoint(Point point, const AppendedPoint& appended);

    std::int64_t droppedOnLoad = 0;
    PictureHistory history;
};
