#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "OrvindelDoc.h"
#include "Point.h"

// Lets failing checks show a point as its coordinates.
inline void PrintTo(Point p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}

// The bytes of a picture file holding `points`.
std::string PictureBytes(const std::vector<Point>& points);

// Writes `bytes` to `path` as they are; false if that failed.
bool WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// A picture file at `path` holding `points`; false if it could not be written.
bool WritePicture(const std::filesystem::path& path, const std::vector<Point>& points);

// The whole file, or "<unreadable>".
std::string FileContents(const std::filesystem::path& path);

// The picture's points in order; leaves the cursor at the end.
std::vector<Point> PointsOf(const COrvindelDoc& document);
