/*
 * Makes picture files for tests and reads results back: points become bytes, bytes become a file,
 * and a document's points become a vector to compare.
 */
#include "PictureFiles.h"

#include <cstdint>
#include <fstream>
#include <iterator>

// Eight bytes a point, x before y, low byte first on every machine: 258 becomes 02 01 00 00.
std::string PictureBytes(const std::vector<Point>& points)
{
    std::string bytes;
    for (const Point p : points) {
        for (const std::int32_t value : {p.x, p.y}) {
            // Unsigned, so that shifting is plain for negative values too: -1 gives four FF bytes.
            const auto bits = static_cast<std::uint32_t>(value);
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
        }
    }
    return bytes;
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails this late still shows in the result.
    file.close();
    return static_cast<bool>(file);
}

bool WritePicture(const std::filesystem::path& path, const std::vector<Point>& points)
{
    return WriteBytes(path, PictureBytes(points));
}

std::string FileContents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<unreadable>";
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<Point> PointsOf(const COrvindelDoc& document)
{
    std::vector<Point> result;
    Points& points = *document.points;
    // Next moves the list's own cursor, so the reading has to start from the front.
    points.Rewind();
    for (std::int32_t i = 0; i < points.Count(); ++i)
        result.push_back(points.Next());
    return result;
}
