#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include <QString>
#include <QStringList>

#include "Prompts.h"
#include "QtPrinters.h"

// Answers the prompts from queues that a test fills, and keeps what was shown.
// A question that the test did not expect fails the test and is cancelled.
class ScriptedPrompts : public Prompts {
public:
    struct Message {
        QString text;
        QString detail;
    };

    std::deque<SaveChoice> saveAnswers;
    std::deque<QString> openPaths;
    std::deque<QString> savePaths;
    std::deque<bool> cancelAnswers;
    std::deque<QString> portAnswers;

    QStringList askedToSave;
    QStringList suggestedSavePaths;
    int askedToCancel = 0;
    struct PortQuestion {
        std::vector<PortInfo> ports;
        QString current;
        QString note;
    };
    std::vector<PortQuestion> askedForPort;
    std::vector<Message> errors;
    std::vector<Message> warnings;
    std::vector<Message> notices;

    SaveChoice AskToSave(const QString& title) override
    {
        askedToSave.append(title);
        if (saveAnswers.empty()) {
            ADD_FAILURE() << "unexpected prompt to save " << title.toStdString();
            return SaveChoice::Cancel;
        }
        const SaveChoice answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    QString AskOpenPath() override { return Take(openPaths, "open"); }

    QString AskSavePath(const QString& suggested) override
    {
        suggestedSavePaths.append(suggested);
        return Take(savePaths, "save");
    }

    void ShowError(const QString& text, const QString& detail) override { errors.push_back({text, detail}); }
    void ShowWarning(const QString& text, const QString& detail) override { warnings.push_back({text, detail}); }
    void ShowNotice(const QString& text, const QString& detail) override { notices.push_back({text, detail}); }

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

    QString AskPort(const std::vector<PortInfo>& ports, const QString& current, const QString& note) override
    {
        askedForPort.push_back({ports, current, note});
        return Take(portAnswers, "choose the port");
    }

private:
    static QString Take(std::deque<QString>& queue, const char* what)
    {
        if (queue.empty()) {
            ADD_FAILURE() << "unexpected file dialog to " << what;
            return {};
        }
        QString path = queue.front();
        queue.pop_front();
        return path;
    }
};
