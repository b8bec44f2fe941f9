#pragma once

#include "controls.h"
#include "form.h"

#include <QPointer>

class PreviewPicture;
class ReportForm;

/// The scroll bar settings the preview derives from its picture and frame sizes.
struct PreviewScrollRange
{
    int verticalMax = 0;
    int verticalSmall = 1;
    int verticalLarge = 1;
    int horizontalMax = 0;
    int horizontalSmall = 1;
    int horizontalLarge = 1;
};

/// The preview's scroll rule, all sizes in twips inside their borders. Every division
/// rounds to the nearest whole number, halves to even, and scroll values stay within
/// 16 bits. Vertical maximum: picture height / frame height * 35, or 28 when that
/// rounds to 0. Horizontal maximum: 100 when the picture is wider than its frame (100
/// puts its right edge on the frame's), else 0: the range is the page's, never beyond.
/// Steps are a hundredth and a tenth of the maximum, at least 1.
PreviewScrollRange previewScrollRange(double pictureHeight, double frameHeight, double pictureWidth, double frameWidth);

/// The offset of the picture in its frame for a scroll value: -(picture - frame) *
/// value / 100, rounded halves to even. 100 puts the picture's far edge on the frame's.
double previewOffset(double pictureSize, double frameSize, int value);

/// The scroll value nearest an offset of the picture in its frame (previewOffset's
/// inverse), within 0 and the bar's maximum.
int previewScrollValue(double pictureSize, double frameSize, double offset, int maximum);

/// The shared print preview: a report draws its pages on picPreview and Print asks
/// that report (caller()) to print.
class frmPrintPreview : public Form
{
    Q_OBJECT
public:
    frmPrintPreview();
    ~frmPrintPreview() override;

    CommandButton *cmdPrint;
    CommandButton *cmdClose;
    Label *lblCallerCaption;
    PictureBox *picMain;
    PreviewPicture *picPreview;
    ScrollBar *VScroll1;
    ScrollBar *HScroll1;

    /// The inside of picMain, in twips.
    double frameInsideWidth() const;
    double frameInsideHeight() const;

    /// The pages the report drew on picPreview, as its run numbered them: 0 before
    /// the first preview.
    int pages() const { return m_pages; }
    void setPages(int pages) { m_pages = pages; }

    /// The report window whose pages the preview shows; none before the first preview
    /// and once that window is gone.
    ReportForm *caller() const;
    void setCaller(ReportForm *form);

public slots:
    void cmdPrint_Click();
    void cmdClose_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    /// Page Up, Page Down, Home and End scroll the pages, as in any scrolled view.
    void keyPressEvent(QKeyEvent *e) override;
    /// The mouse wheel over the pages scrolls them.
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    /// Moves the picture to an offset in its frame (twips, clamped so that no edge of a
    /// picture larger than the frame comes inside it); the scroll bars follow.
    void movePictureTo(double left, double top);
    void scrollPictureBy(double dx, double dy);
    void lblCallerCaption_Change();
    void picPreview_Resize();
    void SetPreviewTop();
    void SetPreviewLeft();
    /// Places the frame, its scroll bars, Close and the title for the window's size.
    void layOut();

    int m_pages = 0;
    QPointer<ReportForm> m_caller;
    bool m_movingPicture = false; ///< the bars follow a move made without them
};
