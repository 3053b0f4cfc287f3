#pragma once

// The main window as the program shows it, with every press of each button counted.

#include "TForm1.h"

#include <QApplication>
#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <memory>

// Whether the buttons still run their commands, or only count their presses (for the keyboard,
// where a command's dialog would wait for a user).
enum class Commands { Run, CountOnly };

struct MainWindow {
    std::unique_ptr<TForm1> form{new TForm1(qApp)};
    std::array<int, 5> presses{};

    explicit MainWindow(Commands commands = Commands::Run) {
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        const std::array<TButton*, 5> buttons = Buttons();
        if (commands == Commands::CountOnly)
            for (TButton* button : buttons)
                QObject::disconnect(button, &QPushButton::clicked, form.get(), nullptr);
        for (size_t index = 0; index < buttons.size(); ++index)
            QObject::connect(buttons[index], &QPushButton::clicked,
                             [this, index] { ++presses[index]; });
    }

    std::array<TButton*, 5> Buttons() const {
        return {form->Button1, form->Button2, form->Button3, form->Button4, form->Button5};
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }
};
