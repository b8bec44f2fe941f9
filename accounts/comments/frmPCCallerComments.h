/*
 * Binds the shared caller comments form to per capita bills.
 */
#pragma once

#include "callercommentsform.h"

class frmPCCallerComments : public CallerCommentsForm
{
    Q_OBJECT
public:
    frmPCCallerComments() : CallerCommentsForm(data::BillKind::PerCapita) {}
};
