/*
 * Shows one shared wait box while work runs on a second thread and the calling thread keeps
 * handling paint events. The runWaiting functions open it through a WaitBox, whose destructor
 * closes it on return or throw, and pass the work to runOnThread(). Because the box is shared,
 * closing an inner WaitBox would also take away an outer one's, which is why runWaitingUnder()
 * opens none when the box is loaded.
 */
#include "frmMessage.h"

#include "builder.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <exception>
#include <memory>

frmMessage::frmMessage() : Form(Placement::TopLevel)
{
    // Kept over the program's windows: a click on the main window while input waits
    // must not bury the box and leave the desk looking idle.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setLeavesOthersActive(true);
    lblMessage = make<Label>(this, "lblMessage").caption(defaultText()).align(Qt::AlignCenter).font(18, true);
    lblMessage->setBorderStyle(true);
    lblMessage->setWordWrap(true);
}

QString frmMessage::defaultText()
{
    return QStringLiteral("   ***  Searching  ***   ***  Please Wait  ***");
}

QString frmMessage::defaultCaption()
{
    return QStringLiteral("Searching");
}

void frmMessage::Form_Load()
{
    setCaption(defaultCaption());
    setHeight(2475);
    setWidth(4740);
    place(lblMessage, 120, 120, 4740 - 240, 2475 - 240);
    centreOnBackground();
}

WaitBox::WaitBox(const QString &message, const QString &caption)
{
    frmMessage &box = instance<frmMessage>();
    box.Show();
    // Form_Load() sets the default caption, so the caller's has to follow Show().
    box.setCaption(caption);
    box.lblMessage->setCaption(message);
    box.Refresh();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_open = true;
}

WaitBox::~WaitBox()
{
    close();
}

void WaitBox::close()
{
    if (!m_open)
        return;
    m_open = false;
    if (isLoaded<frmMessage>()) {
        frmMessage &box = instance<frmMessage>();
        box.lblMessage->setCaption(frmMessage::defaultText());
        box.Unload();
    }
}

namespace {

void runOnThread(const std::function<void()> &work)
{
    QEventLoop loop;
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is carried
            // over and rethrown after the wait.
            failure = std::current_exception();
        }
    }));
    // Queued, so that work ending before exec() starts still has its quit delivered inside the
    // loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished() is emitted just before the thread ends, and destroying a running QThread is
    // fatal; the wait also makes failure ready to read here.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void runWaiting(const QString &message, const std::function<void()> &work)
{
    WaitBox wait(message);
    runOnThread(work);
}

void runWaitingUnder(const QString &message, const std::function<void()> &work, const QString &caption)
{
    if (isLoaded<frmMessage>()) {
        runOnThread(work);
        return;
    }
    WaitBox wait(message, caption);
    runOnThread(work);
}

bool runWaitingFor(QObject *window, bool &busy, const QString &message, const std::function<void()> &work)
{
    const QPointer<QObject> alive(window);
    struct Done
    {
        const QPointer<QObject> &alive;
        bool &busy;
        ~Done()
        {
            // busy goes away with the window, so it is written only while the window lives; this
            // runs on a throw as well.
            if (alive)
                busy = false;
        }
    } done{alive, busy};
    busy = true;
    runWaiting(message, work);
    return !alive.isNull();
}
