/*
 * Drives the main window, built with Commands::CountOnly, by keyboard and mouse, and checks which
 * widget has focus and the five-entry presses array of button presses. The tests cover the initial
 * selection in Edit1, Tab and Shift+Tab order, access keys with Alt, bare letters on a button and
 * in the box, Space and Return, and arrow keys.
 */
#include "MainWindowFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(Keyboard, StartsInThePatternBoxWithItsWholeTextSelected) {
    MainWindow window(Commands::CountOnly);
    // The pattern box starts focused with all its text selected, so typing replaces it: "xy"
    // leaves only "xy".
    EXPECT_EQ(window.Focused(), window.form->Edit1);
    EXPECT_EQ(window.form->Edit1->selectedText(), QStringLiteral("ﾊﾟﾀｰﾝ入力"));
    QTest::keyClicks(window.Focused(), QStringLiteral("xy"));
    EXPECT_EQ(window.form->Edit1->text(), QStringLiteral("xy"));
}

TEST(Keyboard, TabAndShiftTabCycleThroughTheTabStopsInOrder) {
    MainWindow window(Commands::CountOnly);
    TForm1& form = *window.form;
    // Edit1 is listed again at the end, so the last Tab checks the wrap back to the start.
    const std::vector<QWidget*> order{form.Edit1,   form.Button1, form.Button2, form.Button3,
                                      form.Button4, form.Button5, form.Edit1};
    for (size_t step = 1; step < order.size(); ++step) {
        QTest::keyClick(window.Focused(), Qt::Key_Tab);
        ASSERT_EQ(window.Focused(), order[step]) << step;
    }
    EXPECT_EQ(form.Edit1->selectedText(), form.Edit1->text()) << "Tab selects the whole text";
    // step-- > 0 walks step from 5 down to 0, so Shift+Tab visits order[5] back to order[0] and
    // the unsigned index never goes below zero.
    for (size_t step = order.size() - 1; step-- > 0;) {
        QTest::keyClick(window.Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(window.Focused(), order[step]) << step;
    }
    // Moving the focus must press nothing: all five counts stay zero.
    EXPECT_EQ(window.presses, (std::array<int, 5>{}));
}

TEST(Keyboard, AMouseClickIntoThePatternBoxSelectsNothing) {
    MainWindow window(Commands::CountOnly);
    window.form->Button3->setFocus();
    // A click at (10, 10) inside the box places the cursor; unlike Tab, it leaves nothing
    // selected.
    QTest::mouseClick(window.form->Edit1, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(window.Focused(), window.form->Edit1);
    EXPECT_TRUE(window.form->Edit1->selectedText().isEmpty());
}

struct AccessKeyCase {
    Qt::Key key;
    // Index into presses of the button the key must press.
    size_t button;
};

TEST(Keyboard, AltWithALetterPressesItsButtonWithoutMovingTheFocus) {
    const AccessKeyCase cases[] = {
        {Qt::Key_A, 0}, {Qt::Key_D, 1}, {Qt::Key_P, 2}, {Qt::Key_S, 4}, {Qt::Key_C, 3}};
    // A fresh window for each modifier set starts the focus back in Edit1; adding Shift must not
    // stop the access key.
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier}) {
        MainWindow window(Commands::CountOnly);
        for (const auto& [key, button] : cases) {
            // The expected counts are the current ones plus one at the button's index, so each
            // step checks that exactly that button was pressed once.
            std::array<int, 5> expected = window.presses;
            ++expected[button];
            QTest::keyClick(window.Focused(), key, modifiers);
            EXPECT_EQ(window.presses, expected) << key;
            EXPECT_EQ(window.Focused(), window.form->Edit1) << key;
        }
    }
}

TEST(Keyboard, ALetterAlonePressesItsButtonFromAButtonAndIsTypedInThePatternBox) {
    MainWindow window(Commands::CountOnly);
    TForm1& form = *window.form;
    form.Edit1->selectAll();
    // In the text box a bare letter is text: with everything selected, "d" replaces the text and
    // presses nothing.
    QTest::keyClick(form.Edit1, Qt::Key_D, {}, 'd');
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("d"));
    EXPECT_EQ(window.presses, (std::array<int, 5>{}));

    form.Button1->setFocus();
    // On a button the same letter presses the button at index 1, and the focus stays on Button1.
    QTest::keyClick(form.Button1, Qt::Key_D, {}, 'd');
    EXPECT_EQ(window.presses, (std::array<int, 5>{0, 1, 0, 0, 0}));
    EXPECT_EQ(window.Focused(), form.Button1);
    QTest::keyClick(form.Button1, Qt::Key_X, {}, 'x');
    EXPECT_EQ(window.presses, (std::array<int, 5>{0, 1, 0, 0, 0})) << "no button has X";
}

TEST(Keyboard, SpaceOrEnterPressTheFocusedButtonAndNothingElse) {
    MainWindow window(Commands::CountOnly);
    TForm1& form = *window.form;
    // Return, keypad Enter and Escape typed in Edit1 press no button.
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    QTest::keyClick(form.Edit1, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(form.Edit1, Qt::Key_Escape);
    EXPECT_EQ(window.presses, (std::array<int, 5>{}));
    form.Button5->setFocus();
    // Space and Return each press the focused Button5 once, giving 2 at index 4; Escape adds
    // nothing.
    QTest::keyClick(form.Button5, Qt::Key_Space);
    QTest::keyClick(form.Button5, Qt::Key_Return);
    QTest::keyClick(form.Button5, Qt::Key_Escape);
    EXPECT_EQ(window.presses, (std::array<int, 5>{0, 0, 0, 0, 2}));
}

TEST(Keyboard, ArrowKeysOnAButtonMoveTheFocusInTabOrder) {
    MainWindow window(Commands::CountOnly);
    TForm1& form = *window.form;
    form.Button2->setFocus();
    // Right and Down move forward, Left and Up move back, along the Tab order: Button2 → Button3 →
    // Button4 → Button3 → Button2 → Button1 → Edit1.
    QTest::keyClick(form.Button2, Qt::Key_Right);
    EXPECT_EQ(window.Focused(), form.Button3);
    QTest::keyClick(form.Button3, Qt::Key_Down);
    EXPECT_EQ(window.Focused(), form.Button4);
    QTest::keyClick(form.Button4, Qt::Key_Up);
    QTest::keyClick(form.Button3, Qt::Key_Left);
    QTest::keyClick(form.Button2, Qt::Key_Left);
    EXPECT_EQ(window.Focused(), form.Button1);
    QTest::keyClick(form.Button1, Qt::Key_Left);
    EXPECT_EQ(window.Focused(), form.Edit1);
    // Arrow keys only move the focus; nothing is pressed.
    EXPECT_EQ(window.presses, (std::array<int, 5>{}));
}

} // namespace
