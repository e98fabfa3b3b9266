/*
 * Checks which answer the real save question gives for each key. The question blocks inside
 * AskToSave, so a timer set beforehand finds the open message box, sends the key to it, and the
 * value AskToSave returns is compared with the expected choice.
 */
#include <gtest/gtest.h>

#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "DialogPrompts.h"

namespace {

using SaveChoice = Prompts::SaveChoice;

// A key with its modifiers and the choice it must lead to; the name labels the test and its
// failure output.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    SaveChoice choice;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveQuestionKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(SaveQuestionKeys, PressTheirButton)
{
    QMainWindow owner;
    owner.show();
    DialogPrompts prompts(&owner);
    QStringList buttons;
    // Runs inside the question's own event loop, as AskToSave is called only afterwards. The
    // captured list outlives it because AskToSave does not return before the box is closed.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Keys go to the active window, so the box has to be active first. If it does not become
        // active it is rejected, as AskToSave would otherwise wait on.
        if (box == nullptr || !QTest::qWaitForWindowActive(box)) {
            ADD_FAILURE() << "no active question";
            if (box != nullptr)
                box->reject();
            return;
        }
        // The button texts are collected before the key closes the box, and they appear in the
        // failure message.
        for (const QAbstractButton* button : box->buttons())
            buttons << button->text();
        QTest::keyClick(box, GetParam().key, GetParam().modifiers);
        // A key that pressed nothing must not leave the test waiting.
        QTimer::singleShot(2000, box, [box] { box->done(QMessageBox::Cancel); });
    });
    // The names are joined only if the comparison fails, which is after the timer has filled the
    // list.
    EXPECT_EQ(prompts.AskToSave("a.orv"), GetParam().choice) << buttons.join(',').toStdString();
}

// Enter has no letter of its own and must lead to Save, which makes Save the default button;
// Escape must lead to Cancel and never to Discard.
INSTANTIATE_TEST_SUITE_P(Keys, SaveQuestionKeys,
    testing::Values(KeyCase{"AltD", Qt::Key_D, Qt::AltModifier, SaveChoice::Discard},
        KeyCase{"AltS", Qt::Key_S, Qt::AltModifier, SaveChoice::Save},
        KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, SaveChoice::Save},
        KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, SaveChoice::Cancel}),
    [](const testing::TestParamInfo<KeyCase>& c) { return std::string(c.param.name); });

}  // namespace
