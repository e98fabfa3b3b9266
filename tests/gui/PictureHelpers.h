/*
 * Helpers for the picture tests: readable points in failure messages, and whole files written and
 * read in one call.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "OrvindelDoc.h"
#include "PictureFiles.h"
#include "Point.h"
#include "QtPrinters.h"

inline std::ostream& operator<<(std::ostream& out, Point p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

// The bytes of a picture file holding `points`.
inline QByteArray FileBytes(const std::vector<Point>& points)
{
    return QByteArray::fromStdString(PictureBytes(points));
}

// Returns void because ASSERT macros need it; a failure ends only this function, and the caller
// carries on.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A marker text keeps a missing file from comparing equal to an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}
