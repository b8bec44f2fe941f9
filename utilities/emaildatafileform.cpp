/*
 * Builds the window both mail forms share and runs its button in two steps: the database is zipped
 * into the data folder, then the archive is mailed. Each step reports as text, empty meaning
 * success, and a failure is shown in a message box and leaves the window open for another try. The
 * district row is read at load and only turned into the mail's text after the zip. The two small
 * constructors at the end supply just a caption and a setting name.
 */
#include "emaildatafileform.h"

#include "builder.h"
#include "connection.h"
#include "databasefile.h"
#include "datafilemail.h"
#include "dialogs.h"
#include "frmEmailDataFile.h"
#include "frmEmailDataFileCounty.h"
#include "frmMessage.h"
#include "publicvariables.h"
#include "settings.h"

namespace {

const QString DoneTitle = QStringLiteral("Zip And E-Mail Data File");

} // namespace

EmailDataFileForm::EmailDataFileForm(const QString &caption, const char *recipientSetting)
    : m_recipientSetting(recipientSetting)
{
    setCaption(caption);
    cmdZipAndEmail = make<CommandButton>(this, "cmdZipAndEmail").caption(u"Zip And Email").at(1560, 960, 1455, 495);
    cmdZipAndEmail->Click = [this] { cmdZipAndEmail_Click(); };
    m_serverLine =
        make<Label>(this, nullptr).caption(serverLine()).align(Qt::AlignCenter).at(240, 1680, 4200, 855).hidden();
    m_serverLine->setWordWrap(true);
}

QString EmailDataFileForm::serverLine()
{
    return QStringLiteral("The database is on a database server: it has no data file here to zip.");
}

bool EmailDataFileForm::onServer() const
{
    // A connection that is not open counts as no server, and the engine is asked about only when
    // it is open.
    return MainConnection.isOpen() && !MainConnection.isFileEngine();
}

void EmailDataFileForm::Form_Load()
{
    setWidth(4800);
    setHeight(3600);
    centreOnBackground();
    m_district = CurrentDistrict.collectorDistrict;
    if (onServer()) {
        m_serverLine->show();
        cmdZipAndEmail->setEnabled(false);
    }
}

void EmailDataFileForm::Form_Unload(bool &cancel)
{
    // m_mailing goes to runWaitingFor for the length of the mailing; while it is set, closing is
    // refused, because the running task still uses this window's data.
    cancel = m_mailing;
}

void EmailDataFileForm::cmdZipAndEmail_Click()
{
    // Form_Load disables the button on a server, but this slot is public and can be called without
    // it.
    if (onServer())
        return;
    const QString archivePath = core::settings::dataFolder() + u'/' + utilities::dataFileArchiveName();
    QString failure;
    {
        // The block ends the wait box's life before the message box below can appear.
        WaitBox wait(QStringLiteral(" ***  Zipping  File  *** ***  Please Wait  ***"));
        failure = utilities::zipDatabase(MainConnection, utilities::mainDatabaseFile().name, archivePath);
    }
    if (!failure.isEmpty()) {
        MsgBox(failure + QStringLiteral("\n\nNothing was sent."), mb::Critical, DoneTitle);
        return;
    }

    const std::optional<QString> text = utilities::dataFileMailText(m_district);
    if (!text) {
        failure = QStringLiteral("The database has no district row (tbl_District).");
    } else {
        // The exchange with the server runs away from the windows; it works on copies.
        const QString recipient = core::settings::value(m_recipientSetting);
        const char *setting = m_recipientSetting;
        const QString line = *text;
        // The task reads these locals and writes failure by reference, so they must outlive it. A
        // false result ends the click without a message here.
        if (!runWaitingFor(this, m_mailing, QStringLiteral(" ***  Emailing File  *** ***  Please Wait  ***"),
                           [&] { failure = utilities::mailDataFile(recipient, setting, line, archivePath); }))
            return;
    }
    if (!failure.isEmpty()) {
        MsgBox(QStringLiteral("Error Sending Email.\n\n") + failure, mb::OKOnly, QStringLiteral("Email Data File"));
        return;
    }
    MsgBox(QStringLiteral("Brelwick County Tax Collector Data File has been E-Mailed"), mb::OKOnly, DoneTitle);
    Unload();
}

frmEmailDataFile::frmEmailDataFile()
    : EmailDataFileForm(QStringLiteral("Zip And Email Data File"), core::settings::SupportRecipient)
{
}

frmEmailDataFileCounty::frmEmailDataFileCounty()
    : EmailDataFileForm(QStringLiteral("Zip And Email Data File To Brelwick ITS"),
                        core::settings::CountyProblemsRecipient)
{
}
