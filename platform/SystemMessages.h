#pragma once

// The texts of the failures the platform layer raises, in one place.

#include <QString>

namespace SystemMessages {
inline const QString OutOfResources = QStringLiteral("システム リソースが足りません");
inline const QString OutOfMemory = QStringLiteral("メモリが足りません");
inline const QString CannotDrawOnCanvas = QStringLiteral("Canvas に対する描画ができません");
inline const QString StreamWriteError = QStringLiteral("ストリームへの書き込みエラー");
inline const QString NoDefaultPrinter = QStringLiteral("デフォルト プリンタが存在しません");
inline const QString PrinterNotValid = QStringLiteral("選択したプリンタは有効ではありません");
inline const QString PrinterFeatureUnsupported =
    QStringLiteral("選択されたプリンタではサポートされていない機能です");
inline const QString Printing = QStringLiteral("印刷中");
inline const QString SystemCallFailed = QStringLiteral("Win32 API 呼び出しに失敗しました");

// "Win32 エラー。コード : %d." and a line break, then "%s": a system error's code and its
// description.
inline QString SystemError(int code, const QString& description) {
    return QStringLiteral("Win32 エラー。コード : %1.\n").arg(code) + description;
}

// "ファイル %s を作成できません" with the full path in place of %s.
inline QString CannotCreateFile(const QString& path) {
    return QStringLiteral("ファイル %1 を作成できません").arg(path);
}
} // namespace SystemMessages
