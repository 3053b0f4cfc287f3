#include "LineEditInFont.h"

#include <QApplication>
#include <QLineEdit>

namespace {
// The application's font is the given one while this lives, and what it was again afterwards,
// also when the construction in between throws.
class ApplicationFontWhileBuilding {
public:
    explicit ApplicationFontWhileBuilding(const QFont& font)
        : applicationFont_(QApplication::font()) {
        QApplication::setFont(font.resolve(applicationFont_));
    }
    ~ApplicationFontWhileBuilding() { QApplication::setFont(applicationFont_); }
    ApplicationFontWhileBuilding(const ApplicationFontWhileBuilding&) = delete;
    ApplicationFontWhileBuilding& operator=(const ApplicationFontWhileBuilding&) = delete;

private:
    const QFont applicationFont_;
};
} // namespace

bool LaysOutNewLineEditInApplicationFont(std::string_view qtVersion) {
    return qtVersion == "6.4.2" || qtVersion == "6.8.2";
}

QLineEdit* NewLineEditInFont(const QFont& font, QWidget* parent, std::string_view qtVersion) {
    QLineEdit* box = nullptr;
    if (LaysOutNewLineEditInApplicationFont(qtVersion)) {
        const ApplicationFontWhileBuilding building(font);
        box = new QLineEdit(parent);
    } else {
        box = new QLineEdit(parent);
    }
    box->setFont(font);
    return box;
}
