/*
 * Takes the place of the window's dialogs in tests: a test sets the public answers first, lets the
 * window ask, then reads what was recorded. Questions about saving go to one list and messages to
 * another, each in the order they came.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "WindowPrompts.h"

// Answers the window's questions from a script and keeps what it was shown,
// so that no modal box stops a test.
class ScriptedPrompts : public WindowPrompts {
public:
    // The answer stays the same for each call until the test changes it.
    SaveChoice AskToSave(const std::string& title) const override
    {
        asked.push_back("save " + title);
        return saveChoice;
    }
    // Leaves no entry in asked, and neither does AskToCancelTransfer.
    std::string AskOpenPath() const override { return openPath; }
    std::string AskSavePath(const std::string& suggested) const override
    {
        asked.push_back("save as " + suggested);
        return savePath;
    }
    void ShowError(const std::string& text, const std::string& detail) const override
    {
        shown.push_back("error: " + text + " " + detail);
    }
    void ShowWarning(const std::string& text, const std::string& detail) const override
    {
        shown.push_back("warning: " + text + " " + detail);
    }
    void ShowNotice(const std::string& text, const std::string& detail) const override
    {
        shown.push_back("notice: " + text + " " + detail);
    }
    bool AskToCancelTransfer() const override { return cancelTransfer; }

    SaveChoice saveChoice = SaveChoice::Discard;
    std::string openPath;
    std::string savePath;
    bool cancelTransfer = true;
    // Mutable because the overrides that fill these lists are const.
    mutable std::vector<std::string> asked;
    mutable std::vector<std::string> shown;
};
