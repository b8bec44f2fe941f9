/*
 * Repairs older rows in place, in one transaction, with each UPDATE choosing its rows by the old
 * form it replaces.
 */
#include "startupfixups.h"
#include "transaction.h"

#include "billkind.h"

namespace data {

void runStartupFixups(db::Connection &c)
{
    db::Transaction tx(c);
    // Trailing blanks go and either case matches: "a1234 " becomes "A01234", whose six characters
    // fail the length test next time.
    for (const QString &table : billNumberTables())
        c.execute(QStringLiteral("UPDATE %1 SET BillNo = ? || substr(trim(BillNo), 2, 4) "
                                 "WHERE length(trim(BillNo)) = 5 AND upper(substr(BillNo, 1, 1)) = ?")
                      .arg(table),
                  {QStringLiteral("A0"), QStringLiteral("A")});
    for (const char *column : {"CareOf", "Addr3"})
        for (const char *table : {"ZRMaster", "ZRAdjust", "ZRAddress"})
            c.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL")
                          .arg(QString::fromLatin1(table), QString::fromLatin1(column)),
                      {QString()});
    tx.commit();
}

} // namespace data
