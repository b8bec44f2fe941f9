#include "frmMessage.h"

#include "builder.h"

#include <QApplication>

frmMessage::frmMessage() : Form(Placement::TopLevel)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblMessage = make<Label>(this, "lblMessage").caption(defaultText()).align(Qt::AlignCenter).font(18, true);
    lblMessage->setBorderStyle(true);
    lblMessage->setWordWrap(true);
}

QString frmMessage::defaultText()
{
    return QStringLiteral("   ***  Searching  ***   ***  Please Wait  ***");
}

void frmMessage::Form_Load()
{
    setCaption(QStringLiteral("Searching"));
    setHeight(2475);
    setWidth(4740);
    place(lblMessage, 120, 120, 4740 - 240, 2475 - 240);
    centreOnBackground();
}

WaitBox::WaitBox(const QString &message)
{
    frmMessage &box = instance<frmMessage>();
    box.Show();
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
