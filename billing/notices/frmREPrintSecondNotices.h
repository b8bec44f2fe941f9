#pragma once

#include "secondnoticeform.h"

/// The real-estate second notices, with the four penalty boxes.
class frmREPrintSecondNotices : public SecondNoticeForm
{
    Q_OBJECT
public:
    frmREPrintSecondNotices();
};
