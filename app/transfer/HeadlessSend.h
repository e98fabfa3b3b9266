#pragma once

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>

#include "DrawingEstimate.h"

// "orvindel --program FILE": the transfer of the window without a window.
// Status texts go to `out` a line each, errors to `err`. `timeout` is the
// longest the device may take nothing; without it only a signal ends a wait.
// `missingAdvice` says what to change when `device` is not there; `motion`,
// the device's pace, gives the drawing time said after the transfer;
// `portRefusal`, when not empty, says why `device` is not opened at all.
// A stop signal cancels the transfer (StopSignals). Returns the exit status:
// 0 only once the picture was sent in full, 128 and the signal's number when
// one cancelled it, 1 otherwise.
int RunHeadlessSend(const std::string& file, const std::string& device, std::ostream& out, std::ostream& err,
                    std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                    const std::string& missingAdvice = {}, const DeviceMotion& motion = {},
                    const std::string& portRefusal = {});
