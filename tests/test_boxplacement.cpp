// Message and input boxes under a real window manager (run by with-window-manager.sh):
// each box of a run opens centred on the window it belongs to and whole on the screen,
// its frame and title bar included, also where centring alone would push it off.

#include "dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

/// Where a box stood once the window manager had framed it and it had stopped moving.
struct Seen
{
    QString title;
    QRect frame;
    bool settled = false;
};

/// A window's frame as the window manager drew it: its inside and the extents the
/// window manager sets on it (Qt's own idea of the frame may have missed them).
QRect managedFrame(QWidget *w)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_NET_FRAME_EXTENTS")});
    xprop.waitForFinished();
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    const QStringList n = out.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    if (n.size() != 4)
        return {};
    const QRect g = w->geometry();
    return g.adjusted(-n[0].trimmed().toInt(), -n[2].trimmed().toInt(), n[1].trimmed().toInt(), n[3].trimmed().toInt());
}

/// Waits for the modal box to show, framed and still for a while, notes its frame and
/// closes it.
void closeWhenSettled(Seen &seen)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    auto last = std::make_shared<QRect>();
    auto still = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=, &seen] {
        QWidget *box = QApplication::activeModalWidget();
        // Each look runs xprop: on a loaded machine eight looks take seconds.
        const bool timedOut = clock->elapsed() > 30000;
        if (!box && !timedOut)
            return;
        if (box && !timedOut) {
            const QRect frame = managedFrame(box);
            // Framed: the window manager's border stands around the box's inside.
            const bool framed = frame.isValid() && frame != box->geometry();
            *still = framed && frame == *last ? *still + 1 : 0;
            *last = frame;
            if (*still < 8)
                return;
            seen.settled = true;
        }
        if (box) {
            seen.title = box->windowTitle();
            seen.frame = managedFrame(box);
            if (auto *d = qobject_cast<QDialog *>(box))
                d->reject();
        }
        timer->stop();
        timer->deleteLater();
        delete clock;
    });
    timer->start(25);
}

} // namespace

TEST(BoxPlacement, EveryBoxOpensCentredOnItsWindowAndWholeOnTheScreen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display with a window manager: run through with-window-manager.sh";
    setDialogService(nullptr); // the boxes the program shows, not a script
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    // The windows a box may open over: one in the middle, one in the top-left corner and
    // one in the bottom-right corner (centred on either, a box would leave the screen).
    struct Owner
    {
        const char *name;
        QRect place;
    } owners[] = {
        {"middle", QRect(screen.center() - QPoint(300, 200), QSize(600, 400))},
        {"top left", QRect(screen.topLeft(), QSize(160, 120))},
        {"bottom right", QRect(screen.bottomRight() - QPoint(160, 120), QSize(160, 120))},
    };
    const char *const texts[] = {"Payment Received", "Your data has been backed up successfully!",
                                 "Adjustment Recorded", "Printing Complete."};
    int boxes = 0;
    for (const Owner &o : owners) {
        SCOPED_TRACE(o.name);
        QMainWindow window;
        window.setWindowTitle(s(o.name));
        window.setGeometry(o.place);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Whether the window manager lets it become active or not, the box belongs to it.
        window.activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&window, 2000);
        // The window manager frames the window (right after it starts, it may take a moment).
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QRect frame = managedFrame(&window);
                return frame.isValid() && frame != window.geometry();
            },
            5000))
            << "the window manager framed no window";
        const QRect owner = managedFrame(&window);
        QTest::qWait(200); // its own placing of the window
        const auto check = [&](const Seen &seen) {
            SCOPED_TRACE(seen.title.toStdString());
            ++boxes;
            EXPECT_TRUE(seen.settled) << "the box never stood still, framed";
            EXPECT_TRUE(screen.contains(seen.frame))
                << "frame " << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width() << "x"
                << seen.frame.height() << " on a screen of " << screen.width() << "x" << screen.height();
            // Centred on the window, then moved just as far as the screen asks.
            QRect want = seen.frame;
            want.moveCenter(owner.center());
            want.moveLeft(std::max(screen.left(), std::min(want.left(), screen.right() + 1 - want.width())));
            want.moveTop(std::max(screen.top(), std::min(want.top(), screen.bottom() + 1 - want.height())));
            EXPECT_LE((seen.frame.topLeft() - want.topLeft()).manhattanLength(), 2)
                << "at " << seen.frame.x() << "," << seen.frame.y() << ", not " << want.x() << "," << want.y();
        };
        for (int round = 0; round < 2; ++round)
            for (const char *text : texts) {
                Seen seen;
                closeWhenSettled(seen);
                MsgBox(s(text), mb::Information, s("Receive Payment"));
                check(seen);
            }
        Seen seen;
        closeWhenSettled(seen);
        InputBox(s("Enter the number of certifications to print:"), s("Print Certification"), s("1"));
        check(seen);
    }
    EXPECT_EQ(boxes, 3 * 9);
}
