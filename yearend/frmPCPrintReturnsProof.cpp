#include "frmPCPrintReturnsProof.h"

#include "builder.h"

#include <QColor>
#include <QPalette>

frmPCPrintReturnsProof::frmPCPrintReturnsProof() : ReturnsProofForm(data::BillKind::PerCapita)
{
    lblProofOnly = make<Label>(this, "lblProofOnly")
                       .caption(u"***  PROOF ONLY  ***")
                       .align(Qt::AlignCenter)
                       .font(13.5, true)
                       .at(720, 360, 3375, 375);
    // The per-capita windows' light cyan, on the window and its labels.
    const QColor cyan(192, 255, 255);
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(lblProofOnly),
                       static_cast<QWidget *>(lblControl), static_cast<QWidget *>(lblName)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, cyan);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}
