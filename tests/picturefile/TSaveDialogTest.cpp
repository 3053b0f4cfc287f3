#include "TSaveDialog.h"

#include "ApplicationFontAside.h"
#include "ModalScript.h"
#include "QStringPrinting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QStringList FilterEntries = {QStringLiteral("ビットマップ  (*.bmp)"),
                                   QStringLiteral("全てのファイル  (*.*)")};

// The parts of the open dialog a user looks at and types into.
struct OpenDialog {
    explicit OpenDialog(QWidget& window)
        : dialog(*qobject_cast<QFileDialog*>(&window)),
          fileTypes(*dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))),
          name(*dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))),
          list(*dialog.findChild<QListView*>(QStringLiteral("listView"))) {}

    QStringList EntriesShown() const {
        QStringList entries;
        for (int index = 0; index < fileTypes.count(); ++index)
            entries << fileTypes.itemText(index);
        return entries;
    }

    QStringList FilesListed() const {
        const QAbstractItemModel* model = list.model();
        QStringList names;
        for (int row = 0; row < model->rowCount(list.rootIndex()); ++row)
            names << model->index(row, 0, list.rootIndex()).data().toString();
        names.sort();
        return names;
    }

    // Waits for the folder's listing to settle on the expected names.
    bool Lists(const QStringList& expected) const {
        return QTest::qWaitFor([&] { return FilesListed() == expected; }, 5000);
    }

    // Types into the name field as a user does, with the keyboard focus in it.
    void TypeName(const QString& text) {
        // The headless platform leaves the owner active; a window manager would not.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &dialog; }));
        name.setFocus();
        name.clear();
        QTest::keyClicks(&name, text);
    }

    // Return in the name field; a completion list the typing opened is closed first, as a
    // user's first Return would.
    void Confirm() {
        if (QCompleter* completer = name.completer(); completer && completer->popup()->isVisible())
            completer->popup()->hide();
        QTest::keyClick(&name, Qt::Key_Return);
    }

    QFileDialog& dialog;
    QComboBox& fileTypes;
    QLineEdit& name;
    QListView& list;
};

class SaveDialog : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        owner_.resize(300, 200);
        owner_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner_));
    }
    void TearDown() override { EXPECT_TRUE(steps_.AllAnswered()) << "a dialog did not open"; }

    QWidget owner_;
    TSaveDialog SaveDialog1{&owner_};
    ModalScript steps_;
    QTemporaryDir folder_;
};

TEST_F(SaveDialog, OpensWithItsSettingsOnTheOwnersMonitorAndACancelKeepsThem) {
    steps_.Then([&](QWidget& window) {
        OpenDialog open(window);
        EXPECT_EQ(open.EntriesShown(), FilterEntries);
        EXPECT_EQ(open.fileTypes.currentIndex(), 0);
        EXPECT_EQ(open.name.text(), QStringLiteral("立体視.bmp"));
        EXPECT_EQ(open.dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(open.dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_TRUE(open.dialog.defaultSuffix().isEmpty());
        EXPECT_TRUE(open.dialog.isSizeGripEnabled());
        EXPECT_EQ(open.dialog.parentWidget(), &owner_);
        EXPECT_TRUE(open.dialog.isModal());

        const QRect monitor = owner_.screen()->geometry();
        const QSize size = open.dialog.frameGeometry().size();
        EXPECT_EQ(open.dialog.frameGeometry().topLeft(),
                  QPoint(monitor.left() + (monitor.width() - size.width()) / 2,
                         monitor.top() + (monitor.height() - size.height()) / 3));

        // A choice made and then cancelled is forgotten.
        QTest::keyClick(&open.fileTypes, Qt::Key_Down);
        open.TypeName(QStringLiteral("other.bmp"));
        open.dialog.reject();
    });
    EXPECT_FALSE(SaveDialog1.Execute());
    EXPECT_EQ(SaveDialog1.FileName, QStringLiteral("立体視.bmp"));
    EXPECT_EQ(SaveDialog1.FilterIndex, 1);
}

// The application's font set by the program once is no longer the desktop's: the dialog still
// comes in the desktop's font, as Qt gives it to a program that never set one.
TEST_F(SaveDialog, OpensInTheDesktopsFontWhateverTheApplicationsFontHasBeen) {
    const ApplicationFontAside aside;
    ASSERT_TRUE(ApplicationFontAside::Aside());
    QFont shown;
    steps_.Then([&](QWidget& window) {
        shown = window.font();
        Cancel(window);
    });
    EXPECT_FALSE(SaveDialog1.Execute());
    EXPECT_EQ(shown, ApplicationFontAside::Desktop());
    EXPECT_FALSE(ApplicationFontAside::Aside());
}

TEST_F(SaveDialog, AConfirmedNameIsTheFullPathAndTheNextSaveOpensWithIt) {
    const QString typed = folder_.filePath(QStringLiteral("abc"));
    SaveDialog1.FileName = folder_.filePath(QStringLiteral("立体視.bmp"));
    steps_.Then([&](QWidget& window) {
        OpenDialog open(window);
        QTest::keyClick(&open.fileTypes, Qt::Key_Down);
        open.TypeName(QStringLiteral("abc"));
        open.Confirm();
    });
    ASSERT_TRUE(SaveDialog1.Execute());
    EXPECT_EQ(SaveDialog1.FileName, typed);
    EXPECT_EQ(SaveDialog1.FilterIndex, 2);

    steps_.Then([&](QWidget& window) {
        OpenDialog open(window);
        EXPECT_EQ(QDir(open.dialog.directory()).canonicalPath(),
                  QDir(folder_.path()).canonicalPath());
        EXPECT_EQ(open.name.text(), QStringLiteral("abc"));
        EXPECT_EQ(open.fileTypes.currentIndex(), 1);
        EXPECT_TRUE(open.Lists({QStringLiteral("abc"), QStringLiteral("other")}))
            << open.FilesListed().join(u' ').toStdString();
        // The existing file is taken without a question.
        open.Confirm();
    });
    // The name chosen is listed whatever the entry; another name without a dot only when the
    // entry for every file is in use.
    QFile(typed).open(QIODevice::WriteOnly);
    QFile(folder_.filePath(QStringLiteral("other"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(SaveDialog1.Execute());
    EXPECT_EQ(SaveDialog1.FileName, typed);
}

TEST_F(SaveDialog, TheAllFilesEntryListsNamesWithoutADotAndNoEntryChangesTheTypedName) {
    for (const char* name : {"abc", "x.bmp"})
        QFile(folder_.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    SaveDialog1.FileName = folder_.filePath(QStringLiteral("立体視.bmp"));
    steps_.Then([&](QWidget& window) {
        OpenDialog open(window);
        EXPECT_TRUE(open.Lists({QStringLiteral("x.bmp")}))
            << open.FilesListed().join(u' ').toStdString();

        QTest::keyClick(&open.fileTypes, Qt::Key_Down);
        EXPECT_EQ(open.fileTypes.currentText(), FilterEntries[1]);
        EXPECT_TRUE(open.Lists({QStringLiteral("abc"), QStringLiteral("x.bmp")}))
            << open.FilesListed().join(u' ').toStdString();
        EXPECT_EQ(open.name.text(), QStringLiteral("立体視.bmp"));

        open.TypeName(QStringLiteral("picture.png"));
        QTest::keyClick(&open.fileTypes, Qt::Key_Up);
        EXPECT_TRUE(open.Lists({QStringLiteral("x.bmp")}))
            << open.FilesListed().join(u' ').toStdString();
        EXPECT_EQ(open.name.text(), QStringLiteral("picture.png"));
        open.Confirm();
    });
    ASSERT_TRUE(SaveDialog1.Execute());
    EXPECT_EQ(SaveDialog1.FileName, folder_.filePath(QStringLiteral("picture.png")));
    EXPECT_EQ(SaveDialog1.FilterIndex, 1);
}

} // namespace
