#include "reportform.h"

#include "publicvariables.h"

ReportForm::~ReportForm()
{
    // The preview's Print must not reach a window that no longer exists.
    if (PreviewCaller == this)
        PreviewCaller = nullptr;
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

windows::DrivenReport ReportForm::drivenOutcome() const
{
    if (isLoaded())
        return windows::DrivenReport::Refused;
    return m_printCompleted ? windows::DrivenReport::Ran : windows::DrivenReport::Stopped;
}
