#include "TForm1.h"

#include "FailureGuard.h"
#include "FontSubstitutes.h"
#include "LineEditInFont.h"
#include "PatternCheck.h"
#include "PrintCommand.h"
#include "SaveCommand.h"
#include "ScreenMetrics.h"
#include "StereogramRun.h"
#include "WindowAccessibility.h"
#include "WindowImagePrint.h"

#include <QEvent>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>

TForm1* Form1 = nullptr;

namespace {
const QString WindowFontName = QStringLiteral("ＭＳ Ｐゴシック");
const QString EditFontName = QStringLiteral("ＭＳ ゴシック");
constexpr int WindowFontPixels = 12;
constexpr int EditFontPixels = 15;
// A single-line edit box is its font's height and a sunken border: 23 for 15-pixel text.
constexpr int EditBorderPixels = 8;
const QPoint WindowPosition(3, 30);
const QSize WindowOuterSize(776, 539);

QFont FontOf(const QString& name, int pixels) {
    QFont font = FontOfFace(name);
    font.setPixelSize(pixels);
    return font;
}

struct ControlPlace {
    QWidget* control;
    QRect designed;
};
} // namespace

LayoutScale TForm1::ScreenLayoutScale() {
    // In the named face "0" is exactly as high as the font's pixel size, so the window font's
    // height on this screen is the measurement. The stand-in face's own metrics (IPAPGothic's
    // line is a pixel taller) would scale the layout by another ratio.
    return {FontPixelsForScreen(WindowFontPixels, ScreenPixelsPerInch()), WindowFontPixels};
}

TForm1::TForm1(QObject* Owner) : clientArea_(new QWidget) {
    Form1 = this;
    (void)Owner;
    InstallControlRoles();
    setWindowTitle(QStringLiteral("ヌビレカ"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    clientArea_->setFocusPolicy(Qt::NoFocus);
    // The face colour of buttons behind everything.
    clientArea_->setBackgroundRole(QPalette::Button);
    clientArea_->setAutoFillBackground(true);
    setWidgetResizable(true);

    CreateControls();
    ApplyLayout(ScreenLayoutScale());
    WireButtons();
    DescribeForScreenReaders(*this);
    setWidget(clientArea_);

    Edit1->setFont(FontOf(EditFontName, Edit1->font().pixelSize()));
    Image1->Canvas().Font.Name = EditFontName;
    Image1->Canvas().Font.Style = TFontStyle::fsBold;
    ProgressBar1->setVisible(false);
    PatternAccepted = false;
    PictureDrawn = false;

    move(WindowPosition);
    fittedSizes_.push_back(WindowOuterSize);
    resize(WindowOuterSize);
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::CreateControls() {
    QWidget* client = clientArea_;
    client->setFont(
        FontOf(WindowFontName, FontPixelsForScreen(WindowFontPixels, ScreenPixelsPerInch())));
    Image1 = new TImage(client);
    Image2 = new TImage(client);
    Label1 = new QLabel(QStringLiteral("ﾊﾟﾀｰﾝ文字編集窓"), client);
    // Made empty and given its text in its own font: a line edit lays its text out at once.
    Edit1 = NewLineEditInFont(FontOf(EditFontName, EditFontPixels), client, qVersion());
    Edit1->setText(QStringLiteral("ﾊﾟﾀｰﾝ入力"));
    Button1 = new TButton(QStringLiteral("ﾊﾟﾀｰﾝ文字確認 (&A)"), client);
    Button2 = new TButton(QStringLiteral("描　画 (&D)"), client);
    ProgressBar1 = new TProgressBar(client);
    Button3 = new TButton(QStringLiteral("印　刷 (&P)"), client);
    Button4 = new TButton(QStringLiteral("閉じる (&C)"), client);
    Button5 = new TButton(QStringLiteral("名前を付けて保存(&S)"), client);
    // The dialogs are no widgets; held here, they are freed also when the constructor fails.
    PrintDialog1 = std::make_unique<TPrintDialog>(this);
    SaveDialog1 = std::make_unique<TSaveDialog>(this);

    ProgressBar1->setRange(0, 100);
    ProgressBar1->setFocusPolicy(Qt::NoFocus);
    Label1->setFocusPolicy(Qt::NoFocus);
    // Image2 lies above Image1, the progress bar above both.
    Image2->raise();
    ProgressBar1->raise();
}

void TForm1::ApplyLayout(const LayoutScale& scale) {
    const ControlPlace places[] = {
        {Image1, {16, 40, 737, 457}},      {Image2, {16, 40, 737, 457}},
        {Label1, {560, 8, 92, 12}},        {Edit1, {656, 8, 81, 23}},
        {Button1, {408, 8, 113, 25}},      {Button2, {320, 8, 81, 25}},
        {ProgressBar1, {16, 48, 737, 17}}, {Button3, {232, 8, 81, 25}},
        {Button4, {16, 8, 81, 25}},        {Button5, {104, 8, 121, 25}},
    };
    // Only the window font follows the screen's pixels per inch. The fonts that Label1 and Edit1
    // carry themselves keep their heights for 96 pixels per inch and grow by the measured ratio
    // alone, as the controls' edges do.
    QFont labelFont = clientArea_->font();
    labelFont.setPixelSize(scale.Scale(WindowFontPixels));
    const QFont editFont = FontOf(EditFontName, scale.Scale(EditFontPixels));
    Label1->setFont(labelFont);
    Edit1->setFont(editFont);

    QRect extent;
    QRect designedExtent;
    for (const ControlPlace& place : places) {
        designedExtent |= place.designed;
        QRect geometry = scale.Scale(place.designed);
        if (place.control == Edit1)
            geometry.setHeight(editFont.pixelSize() + EditBorderPixels);
        place.control->setGeometry(geometry);
        extent |= geometry;
    }
    // The label sizes itself to its text, from its place.
    Label1->adjustSize();
    extent |= Label1->geometry();
    // Scroll bars appear once the client area is smaller than what the controls reach.
    clientArea_->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
    designedReach_ = QSize(designedExtent.right() + 1, designedExtent.bottom() + 1);
}

void TForm1::WireButtons() {
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(Button2); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(Button3); }));
    connect(Button4, &QPushButton::clicked, this, Guarded([this] { Button4Click(Button4); }));
    connect(Button5, &QPushButton::clicked, this, Guarded([this] { Button5Click(Button5); }));
    keyboard_ = new FormKeyboard({Edit1, Button1, Button2, Button3, Button4, Button5},
                                 {Button1, Button2, Button3, Button4, Button5}, this);
}

QSize TForm1::FittedClientSize(const QMargins& frame) const {
    // Never smaller than what the controls reach as designed: a frame that counts a shadow
    // (weston's) would otherwise hide part of the picture behind scroll bars. On a screen of more
    // pixels per inch the controls reach further, and the scroll bars are the layout's own.
    return QSize(WindowOuterSize.width() - frame.left() - frame.right(),
                 WindowOuterSize.height() - frame.top() - frame.bottom())
        .expandedTo(designedReach_);
}

QMargins TForm1::FrameMargins() const {
    if (frameExtents_) {
        if (const auto declared = frameExtents_->Declared())
            return *declared;
    }
    const QWindow* window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

bool TForm1::SizeIsOurs() const {
    // A size the program did not ask for is the user's (or a window manager's rule): kept.
    return std::find(fittedSizes_.begin(), fittedSizes_.end(), size()) != fittedSizes_.end();
}

void TForm1::FollowFrame() {
    if (!SizeIsOurs())
        return;
    const QSize client = FittedClientSize(FrameMargins());
    if (client == size())
        return;
    fittedSizes_.push_back(client);
    resize(client);
}

void TForm1::FrameDeclared() {
    if (!SizeIsOurs())
        return;
    FollowFrame();
    // A window manager that frames the window late may have placed it before it knew the
    // frame; while the size is still the program's, so is the place.
    if (QWindow* window = windowHandle())
        window->setFramePosition(WindowPosition);
}

bool TForm1::event(QEvent* event) {
    // A window manager frames the window when it maps it, or later, and may declare another
    // frame at any time: it is followed as long as the size is still the program's. Where no
    // frame is declared, Qt's frame margins are read after each move or resize it reports.
    switch (event->type()) {
    case QEvent::Show:
        if (!frameExtents_ && windowHandle())
            frameExtents_ = std::make_unique<FrameExtentsWatch>(*windowHandle(), *this,
                                                                [this] { FrameDeclared(); });
        FollowFrame();
        break;
    case QEvent::WindowActivate:
    case QEvent::Move:
    case QEvent::Resize:
        FollowFrame();
        break;
    default:
        break;
    }
    return QScrollArea::event(event);
}

void TForm1::Button1Click(QObject*) {
    CheckPattern(Edit1->text(), *Image1, *Image2);
}

void TForm1::Button2Click(QObject*) {
    DrawCommand({*Image1, *Image2, *ProgressBar1});
}

void TForm1::Button3Click(QObject*) {
    PrintCommand(*Edit1, *Button4, *PrintDialog1, [this] { return WindowImage(); });
}

QImage TForm1::WindowImage() {
    return CaptureWindowImage(
        {*viewport(), ClientArea()->palette().color(QPalette::Button), {Image1, Image2}});
}

void TForm1::Button4Click(QObject*) {
    close();
}

void TForm1::Button5Click(QObject*) {
    SaveCommand(*SaveDialog1, *Image2, *Button4);
}
