/*
 * Lets a test run the headless send inside its own process: Picture writes a file and returns its
 * path, and Run sends it. `out` and `err` gather the text of successive runs until the test clears
 * them.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "Archive.h"
#include "HeadlessSend.h"
#include "Point.h"
#include "TemporaryFolder.h"

// A headless send of pictures written to a folder of the test's own, with
// what it printed kept.
class HeadlessSend : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temporary.Path().empty());
        folder = temporary.Path().string();
    }

    // The file is bare x and y pairs with no count before them; `tail` follows as raw bytes, so a
    // short one leaves the file ending inside a number.
    std::string Picture(const std::string& name, std::initializer_list<Point> points, const std::string& tail = "")
    {
        const std::string path = folder + "/" + name;
        std::ofstream file(path, std::ios::binary);
        Archive ar(file);
        for (const Point p : points) {
            ar.WriteInt32(p.x);
            ar.WriteInt32(p.y);
        }
        file << tail;
        return path;
    }

    int Run(const std::string& file, const std::string& device)
    {
        return RunHeadlessSend(file, device, out, err);
    }

    TemporaryFolder temporary{"orvindel-headless"};
    std::string folder;
    std::ostringstream out;
    std::ostringstream err;
};
