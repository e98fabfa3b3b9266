/*
 * Lets a test draw points into a document and send its encoding to a named device, with what the
 * user would be told kept in the report.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "DeviceTransfer.h"
#include "OrvindelDoc.h"
#include "RecordingReport.h"

// A picture to draw and a transfer of it that tells a RecordingReport.
class TransferTest : public testing::Test {
protected:
    void Draw(std::initializer_list<Point> picture)
    {
        for (const Point p : picture)
            doc.points->Push(p);
    }

    DeviceTransfer::Outcome Send(const std::string& device, DeviceTransfer::Limits limits = {})
    {
        // Each call makes its own transfer, while the report gathers across calls.
        DeviceTransfer transfer(device, report, limits);
        return transfer.Run([this] { return doc.EncodeForDevice(); });
    }

    void SetUp() override { doc.OnNewDocument(); }

    COrvindelDoc doc;
    RecordingReport report;
};
