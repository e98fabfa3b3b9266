/*
 * Counts each call in the shared record, then answers from the script.
 */
#include "FakeLine.h"

#include <thread>

LineResult FakeLine::Write(const std::uint8_t*, std::size_t length)
{
    ++record->writes;
    LineResult result = script.write;
    if (result.status == LineResult::Status::Done)
        result.count = length;
    return result;
}

LineResult FakeLine::Read(std::uint8_t*, std::size_t)
{
    ++record->reads;
    // The pause keeps a caller that reads in a loop from spinning.
    if (script.read.status == LineResult::Status::Done)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return script.read;
}
