// A font asked for by its stand-in's name is the very face, drawn the very same, as the font
// asked for by the system face's name.

#include "FontSubstitutes.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage Drawn(const QFont& font, const QString& text) {
    QImage image(640, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, text);
    return image;
}

struct Face {
    const char* name;
    QString faceName;
    QString realised;
    int pixels;
    bool bold;
};

void PrintTo(const Face& face, std::ostream* out) {
    *out << face.name;
}

class FontOfFaceTest : public testing::TestWithParam<Face> {};

TEST_P(FontOfFaceTest, IsTheFaceTheSystemNameGivesDrawnAlike) {
    const Face& face = GetParam();
    QFont byName(face.faceName);
    QFont font = FontOfFace(face.faceName);
    for (QFont* each : {&byName, &font}) {
        each->setPixelSize(face.pixels);
        each->setBold(face.bold);
    }
    EXPECT_EQ(QFontInfo(font).family(), face.realised);
    EXPECT_EQ(QFontInfo(byName).family(), face.realised);
    const QString text = QStringLiteral("ﾊﾟﾀｰﾝ入力 描　画 (&D) 0Ag");
    EXPECT_EQ(Drawn(font, text), Drawn(byName, text));
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FontOfFaceTest,
    testing::Values(Face{"WindowFont", QStringLiteral("ＭＳ Ｐゴシック"), "IPAPGothic", 12, false},
                    Face{"EditFont", QStringLiteral("ＭＳ ゴシック"), "IPAGothic", 15, false},
                    Face{"PatternFont", QStringLiteral("ＭＳ ゴシック"), "IPAGothic", 267, true},
                    // A face without a stand-in is asked for by its own name.
                    Face{"InstalledFace", QStringLiteral("DejaVu Sans"), "DejaVu Sans", 12, false}),
    [](const testing::TestParamInfo<Face>& info) { return std::string(info.param.name); });

} // namespace
