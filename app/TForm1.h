#pragma once

// The main window: the pattern box, five command buttons, the two image controls that show the
// pattern and the picture, and the progress bar of a drawing run.

#include "FormKeyboard.h"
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

    // Makes the outer size, frame included, the designed one once the frame is known.
    void FitOuterSize();

    // The ratio by which the layout grows on this screen.
    static LayoutScale ScreenLayoutScale();

protected:
    bool event(QEvent* event) override;

private:
    void CreateControls();
    void ApplyLayout(const LayoutScale& scale);
    void WireButtons();

    QWidget* clientArea_;
    FormKeyboard* keyboard_ = nullptr;
    bool shownOnce_ = false;
    bool activatedOnce_ = false;
};

// The one main window; null until it is created.
extern TForm1* Form1;
