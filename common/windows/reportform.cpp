#include "reportform.h"

#include <QScopedValueRollback>

QString documentNameOf(const QString &caption)
{
    QString name = caption.trimmed();
    if (name.startsWith(QLatin1String("Print ")))
        name.remove(0, 6);
    return name;
}

QString kindDocumentName(data::BillKind kind, const QString &caption)
{
    const QString name = documentNameOf(caption);
    const QString word =
        kind == data::BillKind::RealEstate ? QStringLiteral("Real Estate") : QStringLiteral("Per Capita");
    return name.startsWith(word) ? name : word + u' ' + name;
}

QString ReportForm::documentName() const
{
    return m_documentKind ? kindDocumentName(*m_documentKind, Caption()) : documentNameOf(Caption());
}

bool ReportForm::showDriven()
{
    Show();
    if (!isLoaded())
        return false;
    Refresh();
    SetFocus();
    return isLoaded();
}

windows::DrivenReport ReportForm::printInBatch(windows::Batch batch)
{
    // The window stays the collector's once the batch is done with it: a refused run
    // leaves it open, and its next Print is the collector's own.
    const QScopedValueRollback<windows::Batch> printing(m_batch, batch);
    cmdPrint_Click();
    return drivenOutcome();
}

windows::DrivenReport ReportForm::drivenOutcome() const
{
    if (isLoaded())
        return windows::DrivenReport::Refused;
    return m_printCompleted ? windows::DrivenReport::Ran : windows::DrivenReport::Stopped;
}
