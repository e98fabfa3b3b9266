#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>

#include "Archive.h"
#include "HeadlessSend.h"
#include "Point.h"

// A headless send of pictures written to a folder of the test's own, with
// what it printed kept.
class HeadlessSend : public testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path path = std::filesystem::temp_directory_path()
            / ("orvindel-headless-" + std::to_string(std::random_device()()) + "-"
               + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        ASSERT_TRUE(std::filesystem::create_directories(path));
        folder = path.string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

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

    std::string folder;
    std::ostringstream out;
    std::ostringstream err;
};
