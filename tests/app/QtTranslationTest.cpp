/*
 * Checks that InstallQtTranslation settles the language of the save and print dialogs Qt draws for
 * the program. Loading from Qt's own folder installs the Japanese catalogue; pointed at an empty
 * temporary folder it installs nothing, and the dialogs stay English. Read queues an answer on the
 * ModalScript before opening each dialog, and each answer reads its dialog's title, buttons and
 * labels. The texts are joined into lines and compared with the case's expected ones.
 */
#include "QtTranslation.h"

#include "ModalScript.h"
#include "TSaveDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What a user reads in the two dialogs that Qt draws for the program.
struct DialogTexts {
    QString saveTitle;
    QStringList saveButtons;
    QStringList saveLabels; // the folder, the name, the file type
    QString printTitle;
    QStringList printButtons;
    QString printerProperties;

    // Every text, one a line, for a readable comparison.
    std::string Lines() const {
        // The save dialog's title, buttons and labels come first, then the print dialog's, in
        // field order.
        return (QStringList{saveTitle} + saveButtons + saveLabels + QStringList{printTitle} +
                printButtons + QStringList{printerProperties})
            .join(u'\n')
            .toStdString();
    }
};

struct Language {
    const char* name;
    bool translationPresent;
    DialogTexts expected;
};

// Names the case in gtest's output by its name alone.
void PrintTo(const Language& language, std::ostream* out) {
    *out << language.name;
}

const Language Languages[] = {
    {"QtsJapaneseFromItsOwnFolder",
     true,
     {QStringLiteral("名前を付けて保存"),
      {QStringLiteral("保存(&S)"), QStringLiteral("キャンセル")},
      {QStringLiteral("アドレス:"), QStringLiteral("ファイル名(&N):"),
       QStringLiteral("ファイルの種類:")},
      QStringLiteral("印刷"),
      {QStringLiteral("印刷(&P)"), QStringLiteral("キャンセル"),
       QStringLiteral("オプション(&O) >>")},
      QStringLiteral("プロパティ(&R)")}},
    {"EnglishWhenTheFolderLacksTheFile",
     false,
     {QStringLiteral("Save As"),
      {QStringLiteral("&Save"), QStringLiteral("Cancel")},
      {QStringLiteral("Look in:"), QStringLiteral("File &name:"), QStringLiteral("Files of type:")},
      QStringLiteral("Print"),
      {QStringLiteral("&Print"), QStringLiteral("Cancel"), QStringLiteral("&Options >>")},
      QStringLiteral("P&roperties")}},
};

// Only visible buttons count, so buttons the box holds hidden add no texts a user never sees.
QStringList ButtonBoxTexts(QWidget& dialog) {
    QStringList texts;
    for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
        if (button->isVisible())
            texts << button->text();
    return texts;
}

QString LabelText(QWidget& dialog, const char* name) {
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    // A missing label yields "(no name)" instead of a null dereference, so the comparison shows
    // which label was absent.
    return label ? label->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
}

bool AnyWindowShown() {
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            return true;
    return false;
}

class QtTranslation : public testing::TestWithParam<Language> {
protected:
    // An answer left unused means a dialog the script waited for never opened.
    void TearDown() override { EXPECT_TRUE(steps_.AllAnswered()) << "a dialog did not open"; }

    // Opens each dialog as the program does and reads it.
    DialogTexts Read() {
        DialogTexts shown;
        // Queued before the dialog opens, so the answer is waiting when Execute shows the dialog.
        steps_.Then([&](QWidget& dialog) {
            shown.saveTitle = dialog.windowTitle();
            shown.saveButtons = ButtonBoxTexts(dialog);
            shown.saveLabels = {LabelText(dialog, "lookInLabel"),
                                LabelText(dialog, "fileNameLabel"),
                                LabelText(dialog, "fileTypeLabel")};
        });
        TSaveDialog saveDialog(nullptr);
        saveDialog.FileName = folder_.filePath(QStringLiteral("立体視.bmp"));
        EXPECT_FALSE(saveDialog.Execute());

        steps_.Then([&](QWidget& dialog) {
            shown.printTitle = dialog.windowTitle();
            shown.printButtons = ButtonBoxTexts(dialog);
            const auto* properties =
                dialog.findChild<QAbstractButton*>(QStringLiteral("properties"));
            shown.printerProperties = properties ? properties->text() : QString();
        });
        QPrinter printer;
        QPrintDialog printDialog(&printer);
        EXPECT_EQ(printDialog.exec(), QDialog::Rejected);
        return shown;
    }

    // Left empty, so a catalogue looked for here is never found.
    QTemporaryDir folder_;
    ModalScript steps_;
};

TEST_P(QtTranslation, DecidesTheLanguageOfQtsDialogs) {
    const Language& language = GetParam();
    ASSERT_TRUE(folder_.isValid());
    // The unique_ptr owns the installed translator; deleting a QTranslator removes it from the
    // application, so the next case starts without it.
    std::unique_ptr<QTranslator> installed(language.translationPresent
                                               ? InstallQtTranslation()
                                               : InstallQtTranslation(folder_.path()));
    // A translator is returned exactly when the case expects a catalogue to be found.
    ASSERT_EQ(installed != nullptr, language.translationPresent);
    // A missing file is passed over in silence.
    EXPECT_FALSE(AnyWindowShown());

    // Comparing one joined string shows every differing text at once in the failure message.
    EXPECT_EQ(Read().Lines(), language.expected.Lines());
}

INSTANTIATE_TEST_SUITE_P(Languages, QtTranslation, testing::ValuesIn(Languages),
                         [](const testing::TestParamInfo<Language>& info) {
                             // Each case's name becomes the last part of its test's name.
                             return std::string(info.param.name);
                         });

} // namespace
