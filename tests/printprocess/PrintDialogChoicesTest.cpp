// What the print dialog offers: only "all pages", with its options part open, also after a change
// of printer; Enter on the focused printer list prints, Escape still cancels. On a Qt the program
// was not checked on, the dialog stays as Qt makes it. (The tests' offscreen platform has no
// desktop theme; Enter under each desktop's theme is for the end-to-end tests.)

#include "DialogFences.h"
#include "PrintDialogAnswers.h"
#include "PrintRunHarness.h"
#include "PrintSystem.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const QStringList RangeChoices{
    QStringLiteral("printRange"),
    QStringLiteral("from"),
    QStringLiteral("to"),
    QStringLiteral("pagesRadioButton"),
    QStringLiteral("pagesLineEdit"),
    QStringLiteral("printCurrentPage"),
    QStringLiteral("printSelection"),
};

void OpenOptions(QWidget& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().contains(QStringLiteral("Options")) ||
            button->text().contains(QStringLiteral("オプション")))
            if (button->text().contains(QStringLiteral(">>")))
                button->click();
    QCoreApplication::processEvents();
}

// The names of the range choices a user can take: enabled, whatever is shown.
QStringList EnabledRangeChoices(QWidget& dialog) {
    QStringList enabled;
    for (const QString& name : RangeChoices)
        for (QWidget* control : dialog.findChildren<QWidget*>(name))
            if (control->isEnabled())
                enabled << name;
    return enabled;
}

PrintRunFences Fences(bool dialogControls) {
    return {dialogControls, FencesOfThisQt().optionsKey};
}

TEST(PrintDialogChoicesTest, TheFencesAreTiedToTheQtTheyWereCheckedOn) {
    EXPECT_TRUE(PrintDialogFencesChecked("6.4.2"));
    EXPECT_TRUE(PrintDialogFencesChecked("6.8.2"));
    EXPECT_FALSE(PrintDialogFencesChecked("6.8.3"));
    EXPECT_FALSE(PrintDialogFencesChecked("6.4.3"));
    EXPECT_FALSE(PrintDialogFencesChecked(""));
}

TEST(PrintDialogChoicesTest, OnlyAllPagesCanBeChosenWithTheOptionsOpenOrClosed) {
    if (!FencesOfThisQt().dialogControls)
        GTEST_SKIP() << "the dialog's controls are known only on the checked Qt";
    QStringList closed, open, afterPrinterChange;
    bool allPages = false;
    ModalScript answers({[&](QWidget& dialog) {
        closed = EnabledRangeChoices(dialog);
        OpenOptions(dialog);
        open = EnabledRangeChoices(dialog);
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->findText(OtherQueue));
        QTest::qWait(100);
        afterPrinterChange = EnabledRangeChoices(dialog);
        auto* all = dialog.findChild<QAbstractButton*>(QStringLiteral("printAll"));
        allPages = all && all->isChecked() && all->isEnabled();
        Cancel(dialog);
    }});
    RunSetup setup;
    setup.page = TestWindowImage();
    setup.fences = Fences(true);
    RunOnePrint(setup);
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(closed, QStringList());
    EXPECT_EQ(open, QStringList());
    EXPECT_EQ(afterPrinterChange, QStringList());
    EXPECT_TRUE(allPages);
}

// Where the program does not reach into the dialog, Qt's dialog is left as it is: this Qt
// offers page ranges there, which is why the fence exists.
TEST(PrintDialogChoicesTest, WithoutTheFenceTheDialogIsQtsOwn) {
    QStringList open;
    ModalScript answers({[&](QWidget& dialog) {
        OpenOptions(dialog);
        open = EnabledRangeChoices(dialog);
        Cancel(dialog);
    }});
    RunSetup setup;
    setup.page = TestWindowImage();
    setup.fences = Fences(false);
    RunOnePrint(setup);
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_FALSE(open.isEmpty());
}

TEST(PrintDialogChoicesTest, EnterOnTheFocusedPrinterListPrints) {
    if (!FencesOfThisQt().dialogControls)
        GTEST_SKIP() << "the dialog's controls are known only on the checked Qt";
    const size_t before = Jobs(DefaultQueue).size();
    ModalScript answers({[](QWidget& dialog) {
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        printers->setFocus();
        QTest::keyClick(printers, Qt::Key_Return);
    }});
    RunSetup setup;
    setup.page = TestWindowImage();
    const RunRecord record = RunOnePrint(setup);
    EXPECT_TRUE(answers.AllAnswered());
    ASSERT_TRUE(record.confirmed.has_value());
    ASSERT_TRUE(record.outcome.has_value());
    EXPECT_EQ(record.outcome->kind, PrintOutcomeKind::Printed);
    EXPECT_TRUE(WaitForNextJob(DefaultQueue, before).has_value());
}

TEST(PrintDialogChoicesTest, EscapeStillCancels) {
    ModalScript answers({[](QWidget& dialog) {
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        printers->setFocus();
        QTest::keyClick(printers, Qt::Key_Escape);
    }});
    RunSetup setup;
    setup.page = TestWindowImage();
    const RunRecord record = RunOnePrint(setup);
    EXPECT_FALSE(record.confirmed.has_value());
    ASSERT_TRUE(record.outcome.has_value());
    EXPECT_EQ(record.outcome->kind, PrintOutcomeKind::Cancelled);
}
} // namespace
