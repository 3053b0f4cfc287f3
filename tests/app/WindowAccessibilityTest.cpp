/*
 * Checks, through Qt's accessibility interfaces, what the main window's form reports to assistive
 * tools: each control's role and name, the progress bar's value and range after a drawing run, the
 * window's name while minimized, and the pairing of the label with the pattern edit box. Each test
 * builds its own MainWindow and reaches the controls through its form.
 */
#include "MainWindowFixture.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Wraps the Qt lookup, which can return null; the first test asserts against null before using the
// result.
QAccessibleInterface* InterfaceOf(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

TEST(WindowAccessibility, TheWindowIsAFrameAndEveryControlHasItsRoleAndName) {
    MainWindow window;
    TForm1& form = *window.form;
    const std::tuple<QObject*, QAccessible::Role, QString> controls[] = {
        {&form, QAccessible::Window, QStringLiteral("ヌビレカ")},
        {form.Image1, QAccessible::Graphic, QStringLiteral("パターン表示")},
        {form.Image2, QAccessible::Graphic, QStringLiteral("立体視画像")},
        {form.Edit1, QAccessible::EditableText, QStringLiteral("ﾊﾟﾀｰﾝ文字編集窓")},
        {form.ProgressBar1, QAccessible::ProgressBar, QStringLiteral("描画の進行状況")},
    };
    for (const auto& [control, role, name] : controls) {
        QAccessibleInterface* accessible = InterfaceOf(control);
        // The expected name is streamed so that a failure tells which control it came from.
        ASSERT_NE(accessible, nullptr) << name.toStdString();
        EXPECT_EQ(accessible->role(), role) << name.toStdString();
        EXPECT_EQ(accessible->text(QAccessible::Name), name);
    }
}

// After a pattern check and a drawing run, the bar's value is the last cycle of 0 to 4000.
TEST(WindowAccessibility, TheProgressBarGivesItsPositionAsItsValue) {
    MainWindow window;
    TForm1& form = *window.form;
    form.Edit1->setText(QStringLiteral("あい"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QAccessibleInterface* bar = InterfaceOf(form.ProgressBar1);
    QAccessibleValueInterface* value = bar->valueInterface();
    ASSERT_NE(value, nullptr);
    // The run leaves the bar at 3999, one below its maximum of 4000, as its last value.
    EXPECT_EQ(value->currentValue().toInt(), 3999);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 4000);
    EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("3999"));
    EXPECT_TRUE(bar->state().invisible);
}

TEST(WindowAccessibility, TheWindowKeepsItsNameWhenMinimized) {
    MainWindow window;
    window.form->showMinimized();
    EXPECT_EQ(InterfaceOf(window.form.get())->text(QAccessible::Name), QStringLiteral("ヌビレカ"));
}

TEST(WindowAccessibility, TheLabelNamesThePatternBoxAndHasNoAccessKey) {
    MainWindow window;
    TForm1& form = *window.form;
    QAccessibleInterface* edit = InterfaceOf(form.Edit1);
    QAccessibleInterface* label = InterfaceOf(form.Label1);
    // The relation is checked both ways, each with exactly one partner: the edit's Label relation
    // points at the label, and the label's Labelled relation points at the edit.
    const auto labels = edit->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first, label);
    const auto labelled = label->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled.front().first, edit);

    // The label's caption stays as it was shown and gives no access key.
    EXPECT_EQ(form.Label1->text(), QStringLiteral("ﾊﾟﾀｰﾝ文字編集窓"));
    EXPECT_EQ(label->text(QAccessible::Accelerator), QString());
}

} // namespace
