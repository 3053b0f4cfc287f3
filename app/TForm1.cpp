#include "TForm1.h"

#include "FailureGuard.h"
#include "FontSubstitutes.h"
#include "PatternCheck.h"
#include "PrintCommand.h"
#include "SaveCommand.h"
#include "ScreenMetrics.h"
#include "StereogramRun.h"
#include "WindowAccessibility.h"
#include "WindowImagePrint.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScrollBar>
#include <QWindow>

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

// Qt 6.4.2's QLineEdit lays out its first, empty line in the application's font while it is
// constructed, before it takes the font it inherits. Resolving the application's font (the
// desktop's, which fontconfig sorts every installed font for) and opening its face cost about
// as much as the window's own two faces, for a line no one sees. Built while the application's
// font is the box's own, the box opens no face the window does not show; the application's
// font is set back at once. Where Qt lays the line out otherwise, this changes nothing. Once the
// application's font has been set, even back to what it was, Qt no longer follows a change of
// the desktop's font while the program runs.
QLineEdit* NewLineEditInFont(const QFont& font, QWidget* parent) {
    struct ApplicationFontWhileBuilding {
        const QFont applicationFont = QGuiApplication::font();
        explicit ApplicationFontWhileBuilding(const QFont& font) {
            QGuiApplication::setFont(font.resolve(applicationFont));
        }
        ~ApplicationFontWhileBuilding() { QGuiApplication::setFont(applicationFont); }
    } building(font);
    return new QLineEdit(parent);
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

    Form1->Edit1->setFont(FontOf(EditFontName, Form1->Edit1->font().pixelSize()));
    Form1->Image1->Canvas().Font.Name = EditFontName;
    Form1->Image1->Canvas().Font.Style = TFontStyle::fsBold;
    Form1->ProgressBar1->setVisible(false);
    PatternAccepted = false;
    PictureDrawn = false;

    move(WindowPosition);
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
    const QFont editFont = FontOf(EditFontName, EditFontPixels);
    Edit1 = NewLineEditInFont(editFont, client);
    Edit1->setFont(editFont);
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
    for (const ControlPlace& place : places) {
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

void TForm1::FitOuterSize() {
    const QWindow* window = windowHandle();
    if (!window)
        return;
    const QMargins frame = window->frameMargins();
    resize(WindowOuterSize.width() - frame.left() - frame.right(),
           WindowOuterSize.height() - frame.top() - frame.bottom());
}

bool TForm1::event(QEvent* event) {
    // The frame is known once a window manager has framed the window, at the latest when it
    // first activates it; after that the size is the user's.
    if (event->type() == QEvent::Show && !shownOnce_) {
        shownOnce_ = true;
        FitOuterSize();
    } else if (event->type() == QEvent::WindowActivate && !activatedOnce_) {
        activatedOnce_ = true;
        FitOuterSize();
    }
    return QScrollArea::event(event);
}

void TForm1::Button1Click(QObject*) {
    CheckPattern(Form1->Edit1->text(), *Form1->Image1, *Form1->Image2);
}

void TForm1::Button2Click(QObject*) {
    DrawCommand({*Form1->Image1, *Form1->Image2, *Form1->ProgressBar1});
}

void TForm1::Button3Click(QObject*) {
    PrintCommand(*Form1->Edit1, *Form1->Button4, *Form1->PrintDialog1,
                 [] { Form1->PrintWindowImage(); });
}

void TForm1::PrintWindowImage() {
    PrintWindowImageOn(
        PrintDialog1->Printer(),
        {*viewport(), ClientArea()->palette().color(QPalette::Button), {Image1, Image2}});
}

void TForm1::Button4Click(QObject*) {
    close();
}

void TForm1::Button5Click(QObject*) {
    SaveCommand(*SaveDialog1, *Image2, *Button4);
}
