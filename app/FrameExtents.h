#pragma once

// The frame an X window manager puts around a window, as it declares it on the window
// (_NET_FRAME_EXTENTS). Window managers frame a window at their own pace: some declare the
// frame before the window is first active, others (kwin) only later. The watch reports each
// declaration of another frame, so the window can follow it.

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWindow;

class FrameExtentsWatch : public QAbstractNativeEventFilter {
public:
    // Watches the window's declared frame on an X display; elsewhere it never reports. The
    // call comes from the receiver's event loop, never once the receiver is gone.
    FrameExtentsWatch(const QWindow& window, QObject& receiver, std::function<void()> changed);
    ~FrameExtentsWatch() override;
    FrameExtentsWatch(const FrameExtentsWatch&) = delete;
    FrameExtentsWatch& operator=(const FrameExtentsWatch&) = delete;

    // The extents last declared (left, top, right, bottom), read from the X server when the
    // watch began and at each change; none where no window manager declared any.
    std::optional<QMargins> Declared() const { return declared_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void Read();

    struct X11;
    std::unique_ptr<X11> x11_;
    QObject& receiver_;
    std::function<void()> changed_;
    std::optional<QMargins> declared_;
};
