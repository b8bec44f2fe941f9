#pragma once

#include "secondnoticeform.h"

/// The per-capita second notices, on light cyan.
class frmPCPrintSecondNotices : public SecondNoticeForm
{
    Q_OBJECT
public:
    frmPCPrintSecondNotices();
};
