/*
 * Runs the window that makes the returns file, saves it on the desktop and mails it when the box
 * is ticked. A click on Create checks the district, settles the destination, builds the lines in
 * memory and saves them, in that order; a step that fails shows its reason and ends the run. The
 * mail goes last because it sends the saved file, and m_mailing holds off an unload meanwhile.
 */
#include "frmRECreateReturnsFile.h"

#include "builder.h"
#include "currentbill.h"
#include "dialogs.h"
#include "districtcontext.h"
#include "frmMessage.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "returnsfile.h"
#include "session.h"
#include "settings.h"

#include <QPointer>

#include <algorithm>

frmRECreateReturnsFile::frmRECreateReturnsFile()
{
    setCaption(QStringLiteral("Create Tax Returns File"));
    lblCreate = make<Label>(this, "lblCreate")
                    .caption(u"***  The Data File will be created on your DeskTop  ***")
                    .align(Qt::AlignCenter)
                    .bold()
                    .at(240, 240, 5775, 255);
    chkEmail = make<CheckBox>(this, "chkEmail").caption(u"Email the file to Tax Claim").at(2160, 840, 2295, 195);
    cmdCreate = make<CommandButton>(this, "cmdCreate").caption(u"&Create").at(2520, 1560, 1215, 375);
    cmdCreate->Click = [this] { cmdCreate_Click(); };
}

void frmRECreateReturnsFile::Form_Load()
{
    setWidth(6375);
    setHeight(3600);
    centreOnBackground();
    // Raises the window by 390 from its centred place but never above the top edge: a top of 200
    // becomes 0, not -190.
    setTop(std::max(0.0, Top() - 390));
    chkEmail->setValue(1);
}

void frmRECreateReturnsFile::Form_Unload(bool &cancel)
{
    cancel = m_mailing;
}

void frmRECreateReturnsFile::cmdCreate_Click()
{
    const QString title = yearend::createTitle();
    // The district's rows as they stand at this run.
    const data::DistrictContext district = runDistrict();
    // Must pass before the file name is put together, since the name takes its parts from the rows
    // tested here.
    const QString refusal = yearend::whyNoReturnsFile(district);
    if (!refusal.isEmpty()) {
        MsgBox(yearend::notCreatedMessage(refusal), mb::OKOnly | mb::Critical, title);
        return;
    }
    const QString fileName = yearend::returnsFileName(district.collectorDistrict.field(u"District").toString(),
                                                      yearend::returnsTaxYear(district));
    // Settled before any bill is read, so a desktop that cannot be used ends the run early.
    const yearend::Destination destination = yearend::returnsDestination(DesktopPath(), fileName);
    if (!destination.ok()) {
        MsgBox(yearend::notCreatedMessage(destination.refusal), mb::OKOnly | mb::Critical, title);
        return;
    }

    const yearend::ReturnsFile file = yearend::buildReturnsFile(MainConnection, district);
    // This stop closes the window; the other refusals leave it open, so Create can be pressed
    // again.
    if (file.integrity != data::Integrity::Ok) {
        MsgBox(data::integrityMessage(file.integrity), mb::OKOnly | mb::Critical,
               QString::fromLatin1(data::IntegrityErrorTitle));
        Unload();
        return;
    }
    if (!file.unwritable.isEmpty()) {
        MsgBox(yearend::notCreatedMessage(file.unwritable), mb::OKOnly | mb::Critical, title);
        return;
    }
    const QString reason = yearend::saveReturnsFile(destination.path, file.bytes);
    if (!reason.isEmpty()) {
        MsgBox(yearend::notCreatedMessage(reason), mb::OKOnly | mb::Critical, title);
        return;
    }
    MsgBox(yearend::createdMessage(), mb::OKOnly | mb::Information, title);
    if (chkEmail->Value() != 1) {
        Unload();
        return;
    }
    // A false result may also mean that the window is gone, so nothing after this call may touch a
    // member unless it returned true.
    if (mail(destination.path, fileName, yearend::returnsMailLine(district))) {
        MsgBox(yearend::mailedMessage(), mb::OKOnly | mb::Information, yearend::mailTitle());
        Unload();
    }
}

bool frmRECreateReturnsFile::mail(const QString &path, const QString &fileName, const QString &line)
{
    // The exchange with the server runs away from the windows, on copies of what it needs.
    const QString recipient = core::settings::value(core::settings::ReturnsMailRecipient);
    QString error;
    // The window may be destroyed while the mail is under way. The QPointer then turns null, and
    // the return value tells the caller so.
    const QPointer<frmRECreateReturnsFile> self(this);
    runWaitingFor(this, m_mailing, QStringLiteral("   ***  Sending Mail  ***   ***  Please Wait  ***"),
                  [&] { error = yearend::mailReturnsFile(recipient, path, fileName, line); });
    if (!error.isEmpty()) {
        MsgBox(yearend::mailErrorMessage(error), mb::OKOnly, yearend::mailTitle());
        return false;
    }
    return !self.isNull();
}
