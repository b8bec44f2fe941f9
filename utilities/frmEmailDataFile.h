#pragma once

#include "emaildatafileform.h"

/// Zips the data file and mails it to support (the setting SupportRecipient).
class frmEmailDataFile : public EmailDataFileForm
{
    Q_OBJECT
public:
    frmEmailDataFile();
};
