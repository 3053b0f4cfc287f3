// The mend of the save dialog's list of file types leans on Qt's insides; on a dialog where they
// are not found it must do nothing, leaving the dialog as Qt made it.

#include "FileTypeListMend.h"

#include "QStringPrinting.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString Filter = QStringLiteral("ビットマップ  (*.bmp)|*.bmp|全てのファイル  (*.*)|*.*");

// Qt's own dialog with the program's entries, as the save dialog makes it.
struct FileDialog {
    FileDialog() {
        dialog.setOptions(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList descriptions;
        for (const FileDialogFilterEntry& entry : entries)
            descriptions << entry.Description;
        dialog.setNameFilters(descriptions);
    }

    QStringList EntriesShown() const {
        QStringList shown;
        for (int index = 0; index < fileTypes->count(); ++index)
            shown << fileTypes->itemText(index);
        return shown;
    }

    const QList<FileDialogFilterEntry> entries = ParseFileDialogFilter(Filter);
    QFileDialog dialog;
    QComboBox* const fileTypes = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QFileSystemModel* const files = dialog.findChild<QFileSystemModel*>();
};

TEST(FileTypeListMend, InForceShowsTheEntriesAsWrittenAndListsByTheirOwnGlobs) {
    FileDialog qt;
    ASSERT_TRUE(qt.fileTypes && qt.files) << "not the dialog of Qt 6.4.2";
    FileTypeListMend mend(qt.dialog, qt.entries);
    EXPECT_TRUE(mend.InForce());
    EXPECT_EQ(qt.EntriesShown(),
              (QStringList{qt.entries[0].Description, qt.entries[1].Description}));
    mend.Choose(1);
    EXPECT_EQ(mend.Chosen(), 1);
    EXPECT_EQ(qt.files->nameFilters(), QStringList{QStringLiteral("*")});
    emit qt.fileTypes->activated(0);
    EXPECT_EQ(qt.files->nameFilters(), QStringList{QStringLiteral("*.bmp")});
}

struct MissingInsideCase {
    const char* name;
    // Hides one of the insides from the mend; the returned step puts it back.
    std::function<std::function<void()>(FileDialog&)> hide;
};

void PrintTo(const MissingInsideCase& test, std::ostream* out) {
    *out << test.name;
}

class WithoutQtsInsides : public testing::TestWithParam<MissingInsideCase> {};

TEST_P(WithoutQtsInsides, TheMendDoesNothingAndTheDialogBehavesAsQtMadeIt) {
    FileDialog qt;
    ASSERT_TRUE(qt.fileTypes && qt.files) << "not the dialog of Qt 6.4.2";
    const QStringList shownByQt = qt.EntriesShown();
    const auto putBack = GetParam().hide(qt);
    {
        FileTypeListMend mend(qt.dialog, qt.entries);
        EXPECT_FALSE(mend.InForce());
        EXPECT_EQ(qt.EntriesShown(), shownByQt);
        mend.Choose(1);
        EXPECT_EQ(mend.Chosen(), 1);
        // Qt's own globs, from the description's parentheses.
        EXPECT_EQ(qt.files->nameFilters(), QStringList{QStringLiteral("*.*")});
        // Qt still answers a choice in the list itself.
        qt.fileTypes->setCurrentIndex(0);
        emit qt.fileTypes->activated(0);
        EXPECT_EQ(qt.files->nameFilters(), QStringList{QStringLiteral("*.bmp")});
        EXPECT_EQ(mend.Chosen(), 0);
    }
    putBack();
}

INSTANTIATE_TEST_SUITE_P(
    Insides, WithoutQtsInsides,
    testing::Values(MissingInsideCase{"ListUnderAnotherName",
                                      [](FileDialog& qt) -> std::function<void()> {
                                          qt.fileTypes->setObjectName(QStringLiteral("renamed"));
                                          return [] {};
                                      }},
                    MissingInsideCase{"ModelNotBelowTheDialog",
                                      [](FileDialog& qt) -> std::function<void()> {
                                          qt.files->setParent(nullptr);
                                          return [&qt] { qt.files->setParent(&qt.dialog); };
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
