/*
 * Draws the county banner in code and fills the document area with it. Loading strips the frame
 * and all mouse and focus handling, hooks the area's activation signal so the window sinks back
 * behind the others, then reads the viewport size once and fits picture and window to it. Without
 * a document area it uses 800 by 600.
 */
#include "frmKDV.h"

#include "builder.h"

#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

frmKDV::frmKDV()
{
    imgKDVLarge = make<Image>(this, "imgKDVLarge");
    imgKDVLarge->setStretch(true);
    imgKDV = make<Image>(this, "imgKDV").at(0, 0, 3000, 2250).hidden();
    imgKDV->setStretch(true);
    imgKDV->setBorderStyle(true);
}

QPixmap frmKDV::picture(const QSize &size)
{
    // An empty size falls back to 800 by 600, because a pixmap with no area cannot be painted on.
    QPixmap pm(size.isEmpty() ? QSize(800, 600) : size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    g.setColorAt(1, QColor(0x4a, 0x7a, 0xa8));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(255, 255, 255, 210));
    QFont f(QStringLiteral("Liberation Sans"));
    // Text scales with the height but has a floor: 600 pixels give 600 / 14 = 42 here and 600 / 24
    // = 25 below, while very small pictures stay at 18 and 12.
    f.setPixelSize(std::max(18, pm.height() / 14));
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect().adjusted(0, 0, 0, -pm.height() / 8), Qt::AlignCenter, QStringLiteral("Brelwick County"));
    f.setPixelSize(std::max(12, pm.height() / 24));
    f.setBold(false);
    p.setFont(f);
    p.drawText(pm.rect().adjusted(0, pm.height() / 8, 0, 0), Qt::AlignCenter, QStringLiteral("Tax Collector"));
    return pm;
}

void frmKDV::Form_Load()
{
    // Fixed and borderless, and it takes no clicks or keys. (Disabling it would gray
    // the picture out, so it ignores input instead.)
    if (QWidget *frame = frameWidget(); frame != this) {
        frame->setWindowFlags(Qt::FramelessWindowHint);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->setFocusPolicy(Qt::NoFocus);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    for (QWidget *w : findChildren<QWidget *>())
        w->setFocusPolicy(Qt::NoFocus);
    if (QMdiArea *area = documentArea()) {
        // It stays behind every other window, even when the document area activates it.
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (w && w == frameWidget())
                w->lower();
        });
    }
    setLeft(0);
    setTop(0);
    QSize client(800, 600);
    if (QMdiArea *area = documentArea())
        client = area->viewport()->size();
    imgKDVLarge->setGeometry(0, 0, client.width(), client.height());
    imgKDVLarge->setPicture(picture(client));
    imgKDV->setPicture(picture(imgKDV->size()));
    setWidth(twips(client.width()));
    setHeight(twips(client.height()));
    if (QWidget *frame = frameWidget(); frame != this)
        frame->resize(client);
}
