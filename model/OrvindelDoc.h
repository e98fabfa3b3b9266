#pragma once

#include <cstdint>
#include <memory>

#include "DeviceStream.h"
#include "DocumentBase.h"
#include "Points.h"

class Archive;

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

    std::unique_ptr<Points> points;

private:
    std::int64_t droppedOnLoad = 0;
};
