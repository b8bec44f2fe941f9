/*
 * Binds the shared caller comments form to real estate bills.
 */
#pragma once

#include "callercommentsform.h"

class frmRECallerComments : public CallerCommentsForm
{
    Q_OBJECT
public:
    frmRECallerComments() : CallerCommentsForm(data::BillKind::RealEstate) {}
};
