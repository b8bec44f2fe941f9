/*
 * Puts the closing and reopening of the shared MainConnection around work on the database file and
 * turns exceptions from either side into message text. Both outcomes are gathered first and shown
 * only after the reopening has been tried.
 */
#include "reconnectform.h"

#include "connection.h"
#include "dberror.h"
#include "dialogs.h"
#include "form.h"
#include "publicvariables.h"
#include "session.h"

#include <exception>

namespace utilities {

namespace {

QString reasonOf(const std::exception &e)
{
    // A database's failure in the program's words (a full disk, a server not reached).
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return Form::errorMessage(*d);
    return QString::fromUtf8(e.what());
}

} // namespace

void unloadOtherForms(const Form &keep)
{
    // Going by class name also keeps any second instance of keep's own class loaded.
    const QString self = QString::fromLatin1(keep.metaObject()->className());
    for (Form *form : Form::loadedForms()) {
        const QString name = QString::fromLatin1(form->metaObject()->className());
        if (name != u"frmParvolen" && name != u"frmKDV" && name != self)
            form->Unload();
    }
}

QString reconnectMainConnection()
{
    try {
        OpenMainConnection();
        // The title needs the tax year read over the connection just opened, so the order matters;
        // a throw here is returned as a failure although the connection is already open.
        SetMainWindowCaption(ReconnectedTitle(ReadCurrentTaxYear()));
        LoadDistrictContext();
        return {};
    } catch (const std::exception &e) {
        return reasonOf(e);
    }
}

bool withMainConnectionClosed(const QString &title, const QString &failedText,
                              const std::function<QString()> &operation)
{
    MainConnection.close();
    QString failure;
    try {
        failure = operation();
    } catch (const std::exception &e) {
        // A thrown error ends in the same text as a returned one, so the reopening below runs
        // either way.
        failure = reasonOf(e);
    }
    const QString reconnectFailure = reconnectMainConnection();
    if (!failure.isEmpty())
        MsgBox(failedText + QStringLiteral("\n\n") + failure, mb::Critical, title);
    if (!reconnectFailure.isEmpty())
        MsgBox(QStringLiteral("The Tax Collector database could not be opened again. "
                              "Close the program and start it again.\n\n") +
                   reconnectFailure,
               mb::Critical, title);
    // Speaks for the operation alone: a failed reopening has been shown but does not turn the
    // result to false.
    return failure.isEmpty();
}

} // namespace utilities
