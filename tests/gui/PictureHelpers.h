#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "../model/DocumentPoints.h"
#include "OrvindelDoc.h"
#include "Point.h"
#include "QtPrinters.h"

inline std::ostream& operator<<(std::ostream& out, Point p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

// The bytes of a picture file holding `points`.
inline QByteArray FileBytes(const std::vector<Point>& points)
{
    QByteArray bytes;
    for (const Point p : points) {
        for (const std::int32_t value : {p.x, p.y}) {
            const auto bits = static_cast<std::uint32_t>(value);
            for (int shift = 0; shift < 32; shift += 8)
                bytes.append(static_cast<char>((bits >> shift) & 0xFF));
        }
    }
    return bytes;
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}
