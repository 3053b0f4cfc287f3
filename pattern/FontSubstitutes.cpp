#include "FontSubstitutes.h"

void RegisterFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
}

QFont FontOfFace(const QString& faceName) {
    return QFont(QFont::substitute(faceName));
}
