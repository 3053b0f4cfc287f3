#include "ShowFailure.h"

#include "ApplicationTitle.h"
#include "CodePage932.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

QString FailureText(const QString& message) {
    if (message.isEmpty())
        return message;
    const QList<uint> codePoints = message.toUcs4();
    const std::string lastCharacter =
        ToCodePage932(QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoints.back()), 1));
    if (!lastCharacter.empty() && static_cast<unsigned char>(lastCharacter.front()) > '.')
        return message + u'.';
    return message;
}

void ShowFailure(const Exception& failure) {
    if (dynamic_cast<const EAbort*>(&failure))
        return;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), FailureText(failure.Message()),
                    QMessageBox::Ok, QApplication::activeWindow());
    // The message may hold a path the user typed; it is shown as it stands, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
