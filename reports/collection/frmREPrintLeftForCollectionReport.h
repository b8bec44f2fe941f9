#pragma once

#include "collectionform.h"

/// Prints or previews the real-estate left-for-collection report: the full payments,
/// the instalment payments and the closing page of both.
class frmREPrintLeftForCollectionReport : public CollectionReportForm
{
    Q_OBJECT
public:
    frmREPrintLeftForCollectionReport() : CollectionReportForm(data::BillKind::RealEstate) {}
};
