// The second floor of the start-up benchmark: the bare window showing the main window's texts in
// the faces the program shows them in, as plain labels (the captions without their access-key
// marks). What it costs beyond the bare window is
// what any window pays to show these texts: fontconfig's configuration, Qt's font list, the two
// faces and their glyphs.

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {
QFont FaceOfPixels(const char* family, int pixels) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    return font;
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(776, 539);
    const QString texts[] = {
        QStringLiteral("閉じる (C)"),        QStringLiteral("名前を付けて保存(S)"),
        QStringLiteral("印　刷 (P)"),        QStringLiteral("描　画 (D)"),
        QStringLiteral("ﾊﾟﾀｰﾝ文字確認 (A)"), QStringLiteral("ﾊﾟﾀｰﾝ文字編集窓"),
    };
    int left = 16;
    for (const QString& text : texts) {
        auto* label = new QLabel(text, &window);
        label->setFont(FaceOfPixels("IPAPGothic", 12));
        label->move(left, 12);
        label->adjustSize();
        left += label->width() + 8;
    }
    auto* box = new QLabel(QStringLiteral("ﾊﾟﾀｰﾝ入力"), &window);
    box->setFont(FaceOfPixels("IPAGothic", 15));
    box->move(left, 8);
    box->adjustSize();
    window.show();
    return QApplication::exec();
}
