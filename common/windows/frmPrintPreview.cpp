/*
 * Shows a report's drawn pages in a scrollable frame and passes Print back to the report that drew
 * them. The page is a child of picMain, so its position is its offset in the frame. A scroll bar
 * moves the page through previewOffset(); keys and wheel go through movePictureTo(), which moves
 * the page first and then sets the bars by previewScrollValue(). layOut() refits the frame to the
 * window, and picPreview_Resize() renews the ranges when the page changes size.
 */
#include "frmPrintPreview.h"

#include "builder.h"
#include "previewpicture.h"
#include "reportform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int ScrollLimit = std::numeric_limits<qint16>::max();
constexpr double BorderTwips = TwipsPerPixel; // picMain's single border, one pixel

/// Nearest whole number, halves to even, held within the 16-bit scroll range.
int scrollRound(double value)
{
    if (std::isnan(value))
        return 0;
    // Clamping before the cast keeps a huge ratio within int; 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(std::clamp(value, double(-ScrollLimit - 1), double(ScrollLimit)));
    return int(r);
}

int atLeastOne(int step)
{
    // A maximum of 35 has a hundredth of 0.35, which rounds to 0 and would leave the bar without a
    // step.
    return step == 0 ? 1 : step;
}

} // namespace

PreviewScrollRange previewScrollRange(double pictureHeight, double frameHeight, double pictureWidth, double frameWidth)
{
    // A page 15840 high in a frame 5970 high gives 2.653 * 35 = 92.9, so the maximum is 93 with
    // steps 1 and 9. A page as high as its frame gives 35.
    PreviewScrollRange r;
    // A frame of no height makes the ratio infinite: the limit.
    r.verticalMax = frameHeight > 0 ? scrollRound(pictureHeight / frameHeight * 35) : ScrollLimit;
    if (r.verticalMax == 0)
        r.verticalMax = 28;
    r.verticalSmall = atLeastOne(scrollRound(r.verticalMax / 100.0));
    r.verticalLarge = atLeastOne(scrollRound(r.verticalMax / 10.0));
    r.horizontalMax = pictureWidth > frameWidth ? 100 : 0;
    r.horizontalSmall = atLeastOne(scrollRound(r.horizontalMax / 100.0));
    r.horizontalLarge = atLeastOne(scrollRound(r.horizontalMax / 10.0));
    return r;
}

double previewOffset(double pictureSize, double frameSize, int value)
{
    // A page 12240 wide in a frame 8970 wide has 3270 out of view: value 50 gives -1635, value 100
    // gives -3270.
    return std::nearbyint(-(pictureSize - frameSize) * value / 100.0);
}

int previewScrollValue(double pictureSize, double frameSize, double offset, int maximum)
{
    // A page that fits has no hidden part to measure against, and equal sizes would divide by
    // zero.
    if (pictureSize <= frameSize)
        return 0;
    // Offset -1635 with 3270 hidden gives 50. A page set in from the frame's corner has a positive
    // offset and gives 0; the inner max keeps the clamp's bounds in order.
    return std::clamp(scrollRound(-offset * 100.0 / (pictureSize - frameSize)), 0, std::max(maximum, 0));
}

frmPrintPreview::frmPrintPreview() : Form(Placement::TopLevel)
{
    // Fixed border, no control box, no minimise or maximise button, no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"&Print").at(240, 120, 1215, 375);
    cmdClose = make<CommandButton>(this, "cmdClose").caption(u"&Close").at(1680, 120, 1215, 375);
    lblCallerCaption = make<Label>(this, "lblCallerCaption").font(9.75, true);
    lblCallerCaption->setBorderStyle(true);
    lblCallerCaption->setAutoSize(true);
    lblCallerCaption->move(px(3000), px(180));
    picMain = make<PictureBox>(this, "picMain").at(240, 600, 9000, 6000);
    picMain->setBorderStyle(true);
    picPreview = named(new PreviewPicture(picMain), "picPreview");
    picPreview->move(px(250), px(250));
    VScroll1 = named(new ScrollBar(Qt::Vertical, this), "VScroll1").at(9240, 600, 255, 6000);
    HScroll1 = named(new ScrollBar(Qt::Horizontal, this), "HScroll1").at(240, 6600, 9000, 255);

    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    lblCallerCaption->Change = [this] { lblCallerCaption_Change(); };
    connect(picPreview, &PreviewPicture::resized, this,
            [this] { controls::fireFromCode(picPreview, [this] { picPreview_Resize(); }); });
    VScroll1->Change = [this] { SetPreviewTop(); };
    VScroll1->Scroll = [this] { SetPreviewTop(); };
    HScroll1->Change = [this] { SetPreviewLeft(); };
    HScroll1->Scroll = [this] { SetPreviewLeft(); };
    picPreview_Resize();
    picMain->installEventFilter(this);
    picPreview->installEventFilter(this);
}

frmPrintPreview::~frmPrintPreview() = default;

double frmPrintPreview::frameInsideWidth() const
{
    return twips(picMain->width()) - 2 * BorderTwips;
}

double frmPrintPreview::frameInsideHeight() const
{
    return twips(picMain->height()) - 2 * BorderTwips;
}

void frmPrintPreview::Form_Load()
{
    setCaption(QStringLiteral("Print Preview"));
    // Where no window manager maximises it, the window still covers the screen.
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    // layOut() reads its margins back from this position.
    picMain->move(px(240), px(600));
}

void frmPrintPreview::layOut()
{
    // The frame's own corner serves as the margin on both sides and is left unchanged, so repeated
    // calls agree. With a window 12000 high, top 600 and a bar 255 high, the frame gets 12000 -
    // 1200 - 255 = 10545.
    const double top = twips(picMain->y());
    const double left = twips(picMain->x());
    const double height = ScaleHeight() - 2 * top - twips(HScroll1->height());
    const double width = ScaleWidth() - 2 * left - twips(VScroll1->width());
    place(picMain, left, top, width, height);
    place(VScroll1, left + width, top, twips(VScroll1->width()), height);
    place(HScroll1, left, top + height, width, twips(HScroll1->height()));
    cmdClose->move(px(ScaleWidth() - twips(cmdClose->width()) - 600), cmdClose->y());
    lblCallerCaption_Change();
    // The horizontal range is the page's in the frame as it now is.
    const PreviewScrollRange r = previewScrollRange(picPreview->ScaleHeight(), frameInsideHeight(),
                                                    picPreview->ScaleWidth(), frameInsideWidth());
    HScroll1->setMax(r.horizontalMax);
    HScroll1->setSmallChange(r.horizontalSmall);
    HScroll1->setLargeChange(r.horizontalLarge);
}

void frmPrintPreview::Form_Activate()
{
    layOut();
    picPreview->move(px(250), px(250));
}

void frmPrintPreview::Form_Resize()
{
    // A window manager maximises the window after it first became active: the frame,
    // its scroll bars and Close follow every change of size.
    layOut();
}

void frmPrintPreview::lblCallerCaption_Change()
{
    // Needed on a text change too, since the label sizes itself: 3000 wide in a window 12000 wide,
    // it starts at 4500.
    lblCallerCaption->move(px(ScaleWidth() / 2 - twips(lblCallerCaption->width()) / 2), lblCallerCaption->y());
}

void frmPrintPreview::picPreview_Resize()
{
    const PreviewScrollRange r = previewScrollRange(picPreview->ScaleHeight(), frameInsideHeight(),
                                                    picPreview->ScaleWidth(), frameInsideWidth());
    VScroll1->setMax(r.verticalMax);
    VScroll1->setSmallChange(r.verticalSmall);
    VScroll1->setLargeChange(r.verticalLarge);
    HScroll1->setMax(r.horizontalMax);
    HScroll1->setSmallChange(r.horizontalSmall);
    HScroll1->setLargeChange(r.horizontalLarge);
}

void frmPrintPreview::SetPreviewTop()
{
    // movePictureTo() has placed the page already; the bar's rounded value would shift it.
    if (m_movingPicture)
        return;
    const double top = previewOffset(picPreview->ScaleHeight(), frameInsideHeight(), VScroll1->Value());
    picPreview->move(picPreview->x(), px(top));
}

void frmPrintPreview::SetPreviewLeft()
{
    if (m_movingPicture)
        return;
    const double left = previewOffset(picPreview->ScaleWidth(), frameInsideWidth(), HScroll1->Value());
    picPreview->move(px(left), picPreview->y());
}

void frmPrintPreview::movePictureTo(double left, double top)
{
    // An edge that does not move stays where it is: Page Down moves the page straight up.
    const auto within = [](double offset, double current, double picture, double frame) {
        // For a page 15840 high in a frame 5970 high the range is -9870 to 0; a page that fits is
        // held at 0. The starting offset of 250 lies outside it, so an unmoved edge skips the
        // clamp.
        return offset == current ? current : std::clamp(offset, std::min(0.0, frame - picture), 0.0);
    };
    const double pictureWidth = picPreview->ScaleWidth(), pictureHeight = picPreview->ScaleHeight();
    left = within(left, twips(picPreview->x()), pictureWidth, frameInsideWidth());
    top = within(top, twips(picPreview->y()), pictureHeight, frameInsideHeight());
    picPreview->move(px(left), px(top));
    // Page Down from 250 moves by 5730 to -5480, bar value 56; read back, that value would put the
    // page at -5527.
    m_movingPicture = true;
    HScroll1->setValue(previewScrollValue(pictureWidth, frameInsideWidth(), left, HScroll1->Max()));
    VScroll1->setValue(previewScrollValue(pictureHeight, frameInsideHeight(), top, VScroll1->Max()));
    m_movingPicture = false;
}

void frmPrintPreview::scrollPictureBy(double dx, double dy)
{
    movePictureTo(twips(picPreview->x()) - dx, twips(picPreview->y()) - dy);
}

void frmPrintPreview::keyPressEvent(QKeyEvent *e)
{
    constexpr double Line = 240; // twips: a line of 12-point type
    // One line of the last view stays visible; the max keeps a very low frame from giving a zero
    // or backward step.
    const double page = std::max(Line, frameInsideHeight() - Line);
    switch (e->key()) {
    case Qt::Key_PageUp:
        scrollPictureBy(0, -page);
        return;
    case Qt::Key_PageDown:
        scrollPictureBy(0, page);
        return;
    case Qt::Key_Home:
        movePictureTo(twips(picPreview->x()), 0);
        return;
    case Qt::Key_End:
        // A whole page height is too far for a page taller than the frame; movePictureTo() stops
        // it with its lower edge on the frame's.
        movePictureTo(twips(picPreview->x()), -picPreview->ScaleHeight());
        return;
    default:
        break;
    }
    Form::keyPressEvent(e);
}

bool frmPrintPreview::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Wheel && (watched == picMain || watched == picPreview)) {
        const auto *wheel = static_cast<QWheelEvent *>(e);
        // One notch (120) scrolls the desktop's lines of 12-point type.
        const double perNotch = 240.0 * QApplication::wheelScrollLines() / 120.0;
        // At three lines a notch this is 6 twips per unit, so 120 units scroll 720. A positive
        // delta.y is a turn away from the user, and its negation shows earlier parts of the page.
        QPoint delta = wheel->angleDelta();
        if (wheel->modifiers() & Qt::ShiftModifier)
            delta = QPoint(delta.y() ? delta.y() : delta.x(), 0);
        scrollPictureBy(-delta.x() * perNotch, -delta.y() * perNotch);
        return true;
    }
    return Form::eventFilter(watched, e);
}

ReportForm *frmPrintPreview::caller() const
{
    return m_caller;
}

void frmPrintPreview::setCaller(ReportForm *form)
{
    // Held through a QPointer, so it reads null once the report window is destroyed; the preview
    // does not own it.
    m_caller = form;
}

void frmPrintPreview::cmdPrint_Click()
{
    // The report closes itself after printing; a second Print finds it gone and does nothing.
    if (m_caller && m_caller->isLoaded())
        m_caller->cmdPrint_Click();
    if (isLoaded())
        SetFocus();
}

void frmPrintPreview::cmdClose_Click()
{
    picPreview->Cls();
    Unload();
}
