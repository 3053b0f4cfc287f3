#pragma once

// The main window: the pattern box, five command buttons, the two image controls that show the
// pattern and the picture, and the progress bar of a drawing run.

#include "FormKeyboard.h"
#include "FrameExtents.h"
#include "LayoutScaling.h"
#include "TButton.h"
#include "TImage.h"
#include "TPrintDialog.h"
#include "TProgressBar.h"
#include "TSaveDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <memory>
#include <vector>

class TForm1 : public QScrollArea {
public:
    explicit TForm1(QObject* Owner);
    ~TForm1() override;

    TImage* Image1;
    QLineEdit* Edit1;
    TButton* Button1;
    TImage* Image2;
    TButton* Button2;
    TProgressBar* ProgressBar1;
    TButton* Button3;
    std::unique_ptr<TPrintDialog> PrintDialog1;
    TButton* Button4;
    QLabel* Label1;
    std::unique_ptr<TSaveDialog> SaveDialog1;
    TButton* Button5;

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void Button5Click(QObject* Sender);

    // The client area as the window paints it, for printing.
    QImage WindowImage();

    // The widget that holds the controls: the window's client area.
    QWidget* ClientArea() const { return clientArea_; }

    // Makes the outer size, frame included, the designed one for the frame known now, unless
    // the size is no longer one the program gave the window.
    void FollowFrame();

    // The ratio by which the layout grows on this screen.
    static LayoutScale ScreenLayoutScale();

protected:
    bool event(QEvent* event) override;

private:
    void CreateControls();
    void ApplyLayout(const LayoutScale& scale);
    void WireButtons();
    QMargins FrameMargins() const;
    bool SizeIsOurs() const;
    // A new frame declared by the window manager: size and place follow it.
    void FrameDeclared();
    QSize FittedClientSize(const QMargins& frame) const;

    QWidget* clientArea_;
    FormKeyboard* keyboard_ = nullptr;
    std::unique_ptr<FrameExtentsWatch> frameExtents_;
    // The client sizes the program gave the window, the first one included.
    std::vector<QSize> fittedSizes_;
    // What the controls reach as designed, for 96 pixels per inch.
    QSize designedReach_;
};

// The one main window; null until it is created.
extern TForm1* Form1;
