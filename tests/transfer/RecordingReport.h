/*
 * Stands in for the user's side of a transfer: the callbacks write into public members, which a
 * test reads afterwards. Nothing here locks, so read them only when no other thread is still
 * reporting.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "TransferReport.h"

// Keeps everything a transfer told its user, in order.
class RecordingReport : public TransferReport {
public:
    struct Error {
        std::string message;
        std::string detail;
    };

    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowProgress(std::size_t sent, std::size_t total) override
    {
        // Only the latest pair of numbers is kept, not each step.
        progressShown = true;
        lastSent = sent;
        lastTotal = total;
    }
    void EndProgress() override { progressEnded = true; }
    void ShowError(const std::string& message, const std::string& detail) override
    {
        errors.push_back({message, detail});
    }

    std::vector<std::string> statuses;
    std::vector<Error> errors;
    bool progressShown = false;
    bool progressEnded = false;
    std::size_t lastSent = 0;
    std::size_t lastTotal = 0;
};
