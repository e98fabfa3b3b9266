/*
 * Stands in for the user so that tests run with no dialogs. A test loads the answer queues in the
 * order the prompts will come, runs the code that asks, then checks the recorded lists. Answers
 * leave from the front of their queue, each kind of question having its own, so the order between
 * different kinds isn't checked. Messages need no answer and are just appended. Answers left in a
 * queue go unnoticed unless the test looks.
 */
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Prompts.h"

// Answers the prompts from queues that a test fills, and keeps what was shown.
// A question that the test did not expect fails the test and is cancelled.
class ScriptedPrompts : public Prompts {
public:
    struct Message {
        std::string text;
        std::string detail;
    };

    std::deque<SaveChoice> saveAnswers;
    // An empty path cancels the dialog.
    std::deque<std::filesystem::path> openPaths;
    std::deque<std::filesystem::path> savePaths;
    std::deque<bool> cancelAnswers;
    std::deque<bool> consoleAnswers;
    std::vector<std::string> askedToOpenConsole;
    std::deque<std::string> portAnswers;
    // The device settings that OK takes with each port answer.
    std::deque<DeviceMotion> motionAnswers;

    std::vector<std::string> askedToSave;
    std::vector<std::filesystem::path> suggestedSavePaths;
    int askedToCancel = 0;
    struct PortQuestion {
        std::vector<PortInfo> ports;
        std::string current;
        std::string note;
        DeviceMotion motion;
    };
    // Opening a file leaves no such record; it shows just in the shrinking of `openPaths`.
    std::vector<PortQuestion> askedForPort;
    std::vector<Message> errors;
    std::vector<Message> warnings;
    std::vector<Message> notices;

    SaveChoice AskToSave(const std::string& title) override
    {
        // Recorded before the queue is looked at, so that even an unexpected prompt can be seen in
        // the list.
        askedToSave.push_back(title);
        if (saveAnswers.empty()) {
            // ADD_FAILURE marks the test as failed but does not leave the function, so an answer
            // must still be returned.
            ADD_FAILURE() << "unexpected prompt to save " << title;
            return SaveChoice::Cancel;
        }
        const SaveChoice answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    std::optional<std::filesystem::path> AskOpenPath() override { return Take(openPaths, "open"); }

    std::optional<std::filesystem::path> AskSavePath(const std::filesystem::path& suggested) override
    {
        suggestedSavePaths.push_back(suggested);
        return Take(savePaths, "save");
    }

    void ShowError(const std::string& text, const std::string& detail) override { errors.push_back({text, detail}); }
    void ShowWarning(const std::string& text, const std::string& detail) override
    {
        warnings.push_back({text, detail});
    }
    void ShowNotice(const std::string& text, const std::string& detail) override { notices.push_back({text, detail}); }

    bool AskToCancelTransfer() override
    {
        ++askedToCancel;
        if (cancelAnswers.empty()) {
            ADD_FAILURE() << "unexpected question whether to cancel the transfer";
            return false;
        }
        const bool answer = cancelAnswers.front();
        cancelAnswers.pop_front();
        return answer;
    }

    bool AskToOpenConsole(const std::string& device) override
    {
        askedToOpenConsole.push_back(device);
        if (consoleAnswers.empty()) {
            ADD_FAILURE() << "unexpected question whether to open the console " << device;
            return false;
        }
        const bool answer = consoleAnswers.front();
        consoleAnswers.pop_front();
        return answer;
    }

    std::string AskPort(const std::vector<PortInfo>& ports, const std::string& current, const std::string& note,
                        DeviceMotion& motion) override
    {
        // Copies `motion` before an answer can change it, so the record keeps the settings the
        // dialog was opened with.
        askedForPort.push_back({ports, current, note, motion});
        if (portAnswers.empty()) {
            ADD_FAILURE() << "unexpected dialog to choose the port";
            return {};
        }
        std::string answer = portAnswers.front();
        portAnswers.pop_front();
        // An empty port answer uses up no settings: with ports "" and "A" and one motion queued,
        // the motion goes to "A". With no motion queued, the caller's settings stay as they were.
        if (!answer.empty() && !motionAnswers.empty()) {
            motion = motionAnswers.front();
            motionAnswers.pop_front();
        }
        return answer;
    }

private:
    // Gives nullopt in two cases: an empty queue also fails the test, while a queued empty path is
    // used up quietly.
    static std::optional<std::filesystem::path> Take(std::deque<std::filesystem::path>& queue, const char* what)
    {
        if (queue.empty()) {
            ADD_FAILURE() << "unexpected file dialog to " << what;
            return std::nullopt;
        }
        std::filesystem::path path = queue.front();
        queue.pop_front();
        if (path.empty())
            return std::nullopt;
        return path;
    }
};

// Whether `text` holds `part`.
inline bool Mentions(const std::string& text, const std::string& part)
{
    // An empty `part` is found at position 0, so it counts as held.
    return text.find(part) != std::string::npos;
}
