#include "WindowAccessibility.h"

#include "TForm1.h"

#include <QAccessibleWidget>

namespace {
// Without its own interface the window, a scroll area, is a mere filler to a screen reader,
// and a screen reader announces only frames as the programs it switches to.
class FrameAccessible : public QAccessibleWidget {
public:
    explicit FrameAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

// An image control shows a picture; a plain widget would be a filler.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* image) : QAccessibleWidget(image, QAccessible::Graphic) {}
};

// A progress bar: its position, minimum and maximum as a value a screen reader can read.
class ProgressAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressAccessible(TProgressBar* bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar), bar_(bar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return QString::number(bar_->value());
        return QAccessibleWidget::text(kind);
    }
    QVariant currentValue() const override { return bar_->value(); }
    // The position is the program's to set, not the user's.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return bar_->maximum(); }
    QVariant minimumValue() const override { return bar_->minimum(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    TProgressBar* bar_;
};

// Asked for every object before Qt's own interfaces; any class name of the object's will do.
QAccessibleInterface* ControlInterface(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto* window = dynamic_cast<TForm1*>(object))
        return new FrameAccessible(window);
    if (auto* image = dynamic_cast<TImage*>(object))
        return new PictureAccessible(image);
    if (auto* bar = dynamic_cast<TProgressBar*>(object))
        return new ProgressAccessible(bar);
    return nullptr;
}
} // namespace

void InstallControlRoles() {
    // Qt asks the factory installed last first, and installs one only once.
    QAccessible::installFactory(ControlInterface);
}

void DescribeForScreenReaders(TForm1& window) {
    // The caption names the window; given as its accessible name, it does so also when the
    // window is minimized, where Qt would take the empty icon text.
    window.setAccessibleName(window.windowTitle());
    window.Image1->setAccessibleName(QStringLiteral("パターン表示"));
    window.Image1->setAccessibleDescription(
        QStringLiteral("確認したパターン文字を大きな太字で表示します"));
    window.Image2->setAccessibleName(QStringLiteral("立体視画像"));
    window.Image2->setAccessibleDescription(
        QStringLiteral("平行法で見るランダムドット立体視画像です"));
    // A line edit takes its buddy label's text as its name and reports the label relation. The
    // label's text holds no "&", so the buddy gives it no access key.
    window.Label1->setBuddy(window.Edit1);
    window.ProgressBar1->setAccessibleName(QStringLiteral("描画の進行状況"));
}
