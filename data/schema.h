#pragma once

#include "database.h"

namespace data {

/// The DDL of a tax-year database, statement by statement.
QStringList schemaStatements();

/// Creates every table and index of a tax-year database, in one transaction.
void createSchema(db::Connection &c);

} // namespace data
