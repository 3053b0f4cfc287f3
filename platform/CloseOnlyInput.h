#pragma once

// While the program waits for something outside (a print server, a disk), its window keeps
// painting in an event loop, but must not start another command meanwhile. This filter drops the
// keys and clicks of the application but those that press the close button: its access key, and
// the mouse and keys on it. The window's close box is not input and closes the window as always.

#include <QAbstractButton>
#include <QKeySequence>
#include <QObject>

class QKeyEvent;

// Filters the application's input for as long as it lives.
class CloseOnlyInput : public QObject {
public:
    explicit CloseOnlyInput(const QAbstractButton& closeButton);
    ~CloseOnlyInput() override;
    CloseOnlyInput(const CloseOnlyInput&) = delete;
    CloseOnlyInput& operator=(const CloseOnlyInput&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsAccessKey(const QKeyEvent& key) const;
    bool PressesCloseButton(QObject* watched, const QKeyEvent& key) const;

    const QAbstractButton& closeButton_;
    QKeySequence accessKey_;
};
