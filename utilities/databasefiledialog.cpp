/*
 * Lays out a window that shows the current database's file name and folder above a second frame
 * for entering another file's name and folder. The constructor builds the controls once from the
 * caller's texts, and loadDatabaseInfo then sizes the window and fills it for the database in use.
 * On a server it shows one explanatory line instead and disables the action. showWait and hideWait
 * lay a message over the name and folder and take it away again.
 */
#include "databasefiledialog.h"

#include "builder.h"
#include "connection.h"
#include "publicvariables.h"

#include <QStyle>

#include <initializer_list>

DatabaseFileDialog::DatabaseFileDialog(const Texts &texts) : Form(Placement::TopLevel)
{
    setCaption(texts.caption);

    fraCurrentDatabaseInfo =
        make<Frame>(this, "fraCurrentDatabaseInfo").caption(u"Current Database Information").at(120, 120, 6375, 2535);
    QWidget *upper = fraCurrentDatabaseInfo;
    imgBackup = make<Image>(upper, "imgBackup").at(240, 360, 735, 735);
    imgBackup->setBorderStyle(true);
    imgBackup->setStretch(true);
    imgBackup->setPicture(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48));
    m_explanation =
        make<Label>(upper, nullptr).caption(texts.explanation).align(Qt::AlignCenter).at(1080, 300, 5160, 855);
    m_explanation->setWordWrap(true);
    lblFileName = make<Label>(upper, "lblFileName").caption(u"File Name:").at(240, 1320, 975, 255);
    lblFileName1 = make<Label>(upper, "lblFileName1").at(1320, 1320, 4920, 255);
    lblLocation = make<Label>(upper, "lblLocation").caption(u"Location:").at(240, 1800, 975, 255);
    lblLocation1 = make<Label>(upper, "lblLocation1").align(Qt::AlignLeft | Qt::AlignTop).at(1320, 1800, 4920, 615);
    lblLocation1->setWordWrap(true);
    // Over the name and the folder, clear of their captions; opaque in the window's
    // colour, so that neither shows through while it waits.
    lblMessage =
        make<Label>(upper, "lblMessage").align(Qt::AlignCenter).font(13.5, true).at(1260, 1200, 4980, 1215).hidden();
    // The box starts at 1260, right of the captions, which end at 240 + 975 = 1215, and ends at
    // 6240 by 2415, just where lblLocation1 ends.
    lblMessage->setBorderStyle(true);
    lblMessage->setWordWrap(true);
    lblMessage->setAutoFillBackground(true);

    m_lowerFrame = make<Frame>(this, nullptr).caption(texts.lowerFrame).at(120, 2760, 6375, 2175);
    QWidget *lower = m_lowerFrame;
    Label3 = make<Label>(lower, "Label3").caption(u"File Name:").at(240, 420, 975, 255);
    txtFileName = make<TextBox>(lower, "txtFileName").at(1320, 360, 4920, 315);
    Label2 = make<Label>(lower, "Label2").caption(u"Location:").at(240, 840, 975, 255);
    txtFileLocation = make<TextBox>(lower, "txtFileLocation").locked().at(1320, 780, 4920, 315);
    // The locked box takes the button colour as its background, so it doesn't look like a field to
    // type in.
    QPalette grey = txtFileLocation->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    txtFileLocation->setPalette(grey);
    chkDesktop = make<CheckBox>(lower, "chkDesktop").caption(texts.desktop).at(240, 1260, 6000, 735);

    m_action = make<CommandButton>(this, nullptr).caption(texts.action).at(1560, 5100, 1455, 435);
    cmdCancel = make<CommandButton>(this, "cmdCancel").caption(u"&Cancel").at(3600, 5100, 1455, 435);
}

void DatabaseFileDialog::loadDatabaseInfo()
{
    // The size comes before the centring, which depends on it.
    setWidth(6625);
    setHeight(5800);
    centreOnBackground();
    // Set ahead of the server branch, so it is filled in both cases; m_database is filled only for
    // a file.
    m_district = CurrentDistrict.district;
    if (onServer()) {
        // Only what holds on a server: no file here to copy, to name or to take from a desktop.
        m_explanation->setCaption(serverBackupLine());
        for (QWidget *file : std::initializer_list<QWidget *>{lblFileName, lblFileName1, lblLocation, lblLocation1})
            file->setVisible(false);
        // Disabling the frame disables the boxes inside it too; cmdCancel sits on the form itself
        // and stays usable.
        m_lowerFrame->setEnabled(false);
        m_lowerFrame->setVisible(false);
        m_action->setEnabled(false);
        return;
    }
    m_database = utilities::mainDatabaseFile();
    // The folder keeps its last slash: "/data/Merovin.mdb" shows as "/data/" and "Merovin.mdb".
    lblLocation1->setCaption(m_database.folder);
    lblFileName1->setCaption(m_database.name);
}

bool DatabaseFileDialog::onServer() const
{
    // A closed connection counts as no server, so loadDatabaseInfo then takes the path from the
    // data source's definition.
    return MainConnection.isOpen() && !MainConnection.isFileEngine();
}

QString DatabaseFileDialog::serverBackupLine()
{
    return QStringLiteral("The database is on a database server: its own backup serves.");
}

void DatabaseFileDialog::showWait(const QString &text)
{
    lblMessage->setCaption(text);
    lblMessage->setVisible(true);
    lblMessage->raise();
    // Paints at once instead of waiting for the event loop, which a long step run straight
    // afterwards would hold up.
    lblMessage->repaint();
}

void DatabaseFileDialog::hideWait()
{
    lblMessage->setVisible(false);
}
