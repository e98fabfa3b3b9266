// Any two end points within +-100000 split into a chain that ends at the
// target in at most 125 units per axis, with the promised number of points;
// and the device stream of any picture decodes back to the picture.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "OrvindelDoc.h"
#include "SegmentSplit.h"
#include "orv_protocol.h"

namespace {

constexpr std::int32_t kRange = 100000;
// Keeps a run fast: a picture of far points already makes thousands of steps.
constexpr std::size_t kMaxPicture = 48;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

class Input {
public:
    Input(const std::uint8_t* bytes, std::size_t length) : data(bytes), size(length) {}

    bool Has(std::size_t n) const { return at + n <= size; }

    std::int32_t Coordinate()
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = bits << 8 | data[at++];
        return static_cast<std::int32_t>(bits % (2 * kRange + 1)) - kRange;
    }

    Point NextPoint()
    {
        const std::int32_t x = Coordinate();
        return {x, Coordinate()};
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

bool WithinStep(Point a, Point b)
{
    return std::abs(b.x - a.x) <= kMaxStep && std::abs(b.y - a.y) <= kMaxStep;
}

void CheckChain(Point from, Point to)
{
    const std::vector<Point> chain = SplitSegment(from, to);
    const std::int64_t distance = std::max(std::abs(std::int64_t{to.x} - from.x), std::abs(std::int64_t{to.y} - from.y));
    Check(static_cast<std::int64_t>(chain.size()) == (distance + kMaxStep - 1) / kMaxStep);
    Point at = from;
    for (const Point next : chain) {
        Check(WithinStep(at, next) && next != at);
        at = next;
    }
    Check(at == to);
    // A split cut short is the chain's start.
    const std::size_t limit = chain.size() / 3 + 1;
    const std::vector<Point> head = SplitSegment(from, to, limit);
    Check(std::equal(head.begin(), head.end(), chain.begin(), chain.begin() + std::min(limit, chain.size())));
}

void CheckStream(const std::vector<Point>& picture)
{
    COrvindelDoc doc;
    doc.OnNewDocument();
    for (const Point p : picture)
        doc.points->Push(p);
    const DeviceStream stream = doc.EncodeForDevice();
    Check(stream.bytes.size() == stream.StepBytes() + 2);
    std::int64_t steps = 0;
    for (std::size_t i = 1; i < picture.size(); ++i)
        steps += SplitCount(picture[i - 1], picture[i]);
    Check(static_cast<std::int64_t>(stream.steps) == steps);
    Check(stream.bytes[stream.bytes.size() - 2] == 0 && stream.bytes.back() == 0);

    // Decode with the device's own firmware and find the picture's points along the way, in order.
    std::size_t matched = picture.empty() ? 0 : 1;
    Point at = picture.empty() ? Point{} : picture.front();
    while (matched < picture.size() && picture[matched] == at)
        ++matched;
    orv_protocol device{};
    orv_protocol_init(&device);
    orv_step step{};
    Check(orv_protocol_feed(&device, kHandshakeValue, 0, &step) == ORV_ANSWER);
    std::size_t decoded = 0;
    for (std::size_t i = 0; i < stream.StepBytes(); ++i) {
        const orv_event event = orv_protocol_feed(&device, stream.bytes[i], 0, &step);
        Check(event == (i % 2 == 1 ? ORV_STEP : ORV_NOTHING));
        if (event != ORV_STEP)
            continue;
        ++decoded;
        const Point next{at.x + step.dx, at.y + step.dy};
        Check(next != at);
        at = next;
        while (matched < picture.size() && picture[matched] == at)
            ++matched;
    }
    Check(decoded == stream.steps);
    Check(matched == picture.size());
    if (!picture.empty())
        Check(at == picture.back());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    if (!input.Has(16))
        return 0;
    const Point from = input.NextPoint();
    const Point to = input.NextPoint();
    CheckChain(from, to);

    std::vector<Point> picture{from, to};
    while (input.Has(8) && picture.size() < kMaxPicture)
        picture.push_back(input.NextPoint());
    // Repeats come from files too: let a byte of the input double a point.
    if (size % 3 == 0 && picture.size() > 2)
        picture.insert(picture.begin() + 1, picture[1]);
    CheckStream(picture);
    return 0;
}
