#pragma once

#include "emaildatafileform.h"

/// Zips the data file and mails it to the county's IT office (the setting
/// CountyProblemsRecipient).
class frmEmailDataFileCounty : public EmailDataFileForm
{
    Q_OBJECT
public:
    frmEmailDataFileCounty();
};
