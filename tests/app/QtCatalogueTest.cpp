// Qt's own dialogs as the program shows them, with Qt's catalogue and the program's own loaded:
// every text a user reads in them is Japanese, but the names the printer gives its own things
// (its queue, model, paper sizes, options). The print dialog with its options open, its
// properties window (page setup, job options, the printer's advanced options), the save dialog
// with a folder and a picture in its list, and a message box's buttons.

#include "ModalScript.h"
#include "QtTranslation.h"
#include "TSaveDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A word of Latin letters and nothing that is Japanese: English text a user would read. Single
// letters and numbers ("1 (1x1)", "A4") are signs, not words, and so is "OK" in Japanese. A
// path is the file system's.
bool IsLatinOnly(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    if (!word.match(text).hasMatch() || text == QStringLiteral("OK") || text.startsWith(u'/'))
        return false;
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

QString Plain(QString text) {
    // An access key's "&" is no letter; a rich text's tags are not shown.
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.remove(u'&');
}

// The texts a user can read on the widget and its children: captions, labels, group titles,
// tabs, list entries, column headers, tool tips and placeholders. What the user typed or chose as
// a file name (an edit box's own text) is the user's, not the dialog's.
QStringList ReadableTexts(QWidget& root) {
    QStringList texts{root.windowTitle()};
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets) {
        texts << widget->toolTip() << widget->whatsThis();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts << group->title();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            texts << edit->placeholderText();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        }
        if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model()) {
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()
                             ->headerData(i, header->orientation(), Qt::DisplayRole)
                             .toString();
        }
    }
    QStringList plain;
    for (const QString& text : texts)
        plain << Plain(text);
    return plain;
}

// The entries a file dialog lists, all but their names: size, type, date.
QStringList ListedDetails(QWidget& dialog) {
    QStringList texts;
    for (auto* view : dialog.findChildren<QTreeView*>()) {
        const QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            for (int column = 1; column < model->columnCount(root); ++column)
                texts << model->index(row, column, root).data().toString();
    }
    return texts;
}

// What the printer names itself: its queues, their locations, models and paper sizes, and the
// options of its driver, which the properties window shows on its advanced page, a group box
// for each of the driver's groups (Qt's own texts on that page lie outside them).
QSet<QString> PrinterOwnNames(QWidget& properties) {
    QSet<QString> names;
    for (const QPrinterInfo& printer : QPrinterInfo::availablePrinters()) {
        names << printer.printerName() << printer.location() << printer.makeAndModel();
        for (const QPageSize& size : printer.supportedPageSizes())
            names << size.name();
    }
    if (auto* page = properties.findChild<QWidget*>(QStringLiteral("cupsPropertiesPage"))) {
        for (QGroupBox* group : page->findChildren<QGroupBox*>())
            for (const QString& text : ReadableTexts(*group))
                names << text;
    }
    return names;
}

QStringList English(const QStringList& texts, const QSet<QString>& ownNames = {}) {
    QStringList english;
    for (const QString& text : texts)
        if (IsLatinOnly(text) && !ownNames.contains(text) && !english.contains(text))
            english << text;
    return english;
}

class QtCatalogue : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(InstallQtTranslation(), nullptr); }
    void TearDown() override { EXPECT_TRUE(steps_.AllAnswered()) << "a dialog did not open"; }

    ModalScript steps_;
};

TEST_F(QtCatalogue, ThePrintDialogAndItsPropertiesAreJapaneseButThePrintersNames) {
    ASSERT_FALSE(QPrinterInfo::availablePrinterNames().isEmpty())
        << "the tests' print server (CUPS_SERVER) has no printer";
    QStringList dialogTexts, propertiesTexts;
    QSet<QString> ownNames;
    steps_.Then([&](QWidget& dialog) {
        // The options part, as the user opens it.
        for (auto* button : dialog.findChildren<QPushButton*>())
            if (button->text().contains(QStringLiteral("オプション")))
                button->click();
        dialogTexts = ReadableTexts(dialog);
        auto* properties = dialog.findChild<QAbstractButton*>(QStringLiteral("properties"));
        ASSERT_NE(properties, nullptr);
        // The properties window runs its own loop inside this answer, where it is read.
        QTimer::singleShot(0, &dialog, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window || window == &dialog)
                return;
            propertiesTexts = ReadableTexts(*window);
            ownNames = PrinterOwnNames(*window);
            Cancel(*window);
        });
        properties->click();
    });
    QPrinter printer;
    QPrintDialog dialog(&printer);
    dialog.exec();

    ASSERT_FALSE(dialogTexts.isEmpty());
    ASSERT_FALSE(propertiesTexts.isEmpty()) << "the properties window did not open";
    EXPECT_EQ(English(dialogTexts, ownNames).join(u'\n').toStdString(), "");
    EXPECT_EQ(English(propertiesTexts, ownNames).join(u'\n').toStdString(), "");
}

TEST_F(QtCatalogue, TheSaveDialogAndWhatItListsAreJapanese) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("pictures")));
    QFile picture(folder.filePath(QStringLiteral("old.bmp")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("BM");
    picture.close();

    QStringList texts, details;
    steps_.Then([&](QWidget& dialog) {
        // The list fills in on a thread of Qt's own: read once the folder is in it.
        QTRY_VERIFY_WITH_TIMEOUT(ListedDetails(dialog).size() >= 2 * 3, 10000);
        texts = ReadableTexts(dialog);
        details = ListedDetails(dialog);
        Cancel(dialog);
    });
    TSaveDialog saveDialog(nullptr);
    saveDialog.FileName = folder.filePath(QStringLiteral("立体視.bmp"));
    EXPECT_FALSE(saveDialog.Execute());

    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(details.contains(QStringLiteral("フォルダー"))) << details.join(u'|').toStdString();
    EXPECT_EQ(English(texts + details).join(u'\n').toStdString(), "");
}

TEST_F(QtCatalogue, MessageBoxButtonsAreJapanese) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ヌビレカ"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Save | QMessageBox::SaveAll | QMessageBox::Open |
                        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No |
                        QMessageBox::NoToAll | QMessageBox::Abort | QMessageBox::Retry |
                        QMessageBox::Ignore | QMessageBox::Close | QMessageBox::Cancel |
                        QMessageBox::Discard | QMessageBox::Help | QMessageBox::Apply |
                        QMessageBox::Reset | QMessageBox::RestoreDefaults);
    QStringList texts;
    for (QAbstractButton* button : box.buttons())
        texts << Plain(button->text());
    EXPECT_EQ(texts.size(), 18);
    EXPECT_EQ(English(texts).join(u'\n').toStdString(), "");
}

} // namespace
