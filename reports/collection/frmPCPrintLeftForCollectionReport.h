#pragma once

#include "collectionform.h"

/// Prints or previews the per-capita left-for-collection report.
class frmPCPrintLeftForCollectionReport : public CollectionReportForm
{
    Q_OBJECT
public:
    frmPCPrintLeftForCollectionReport() : CollectionReportForm(data::BillKind::PerCapita) {}
};
