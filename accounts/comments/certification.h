#pragma once

// The tax certification letter of a real-estate bill: the bill as the letter reads it,
// the requesting companies, and the letter's page.

#include "currentbill.h"
#include "dbfwd.h"
#include "rows.h"
#include "districtcontext.h"
#include "drawingsurface.h"

#include <QDate>
#include <QString>

#include <optional>

namespace certification {

/// What the letter takes of the district: the rows of the district context, the county
/// name and the five tax names (slot 0 the county debt line, 1 to 4 the special taxes
/// in TaxKey order, proper-cased; empty where there is none).
struct Reference
{
    data::DistrictContext district;
    QString county;
    QString taxNames[5];
};
Reference loadReference(db::Connection &c, const data::DistrictContext &district);

/// The bill: its current state and the sums of its unvoided receipts (by control
/// number). The amounts row is the last snapshot of an adjusted bill, else the master
/// row; the address row the last address row of a changed address, else the master row.
struct Bill
{
    data::CurrentBill current;
    db::Recordset paid; ///< one row of sums T<column>; a sum over no receipt is 0

    const db::Recordset &master() const { return current.master; }
    const db::Recordset &amounts() const { return current.hasSnapshot() ? current.snapshots : current.master; }
    const db::Recordset &address() const { return current.hasAddress() ? current.addresses : current.master; }
};

struct Lookup
{
    std::optional<Bill> bill; ///< empty: not on file, or damaged (integrity says which)
    data::Integrity integrity = data::Integrity::Ok;
};
Lookup lookUpBill(db::Connection &c, const QString &billNo);

/// The sum column names the paid row holds ("TCounty", "TDCounty", ...).
const QStringList &paidColumns();

// ---- Companies -------------------------------------------------------------------------

struct Company
{
    QString name, addr1, addr2, city, state, zipCode, phone, fax, email;
    bool operator==(const Company &) const = default;
};
/// Every company name in name order.
QStringList companyNames(db::Connection &c);
/// The company of exactly that name.
std::optional<Company> findCompany(db::Connection &c, const QString &name);
/// Adds the company, or rewrites the other columns of the one of that name, in one
/// transaction that takes the write lock first and then compares the company on file
/// with shown, the company as the window showed it (none: the window adds it). A
/// company added or changed elsewhere since is refused, nothing written: the refusal's
/// words, or empty text when it was saved.
QString saveCompany(db::Connection &c, const Company &company, const std::optional<Company> &shown);
/// The refusal of a company another workstation added since the window looked for it.
QString companyAddedElsewhereMessage();
/// The refusal of a company another workstation changed since the window showed it.
QString companyChangedElsewhereMessage();

// ---- The letter -------------------------------------------------------------------------

/// The dates a certification of a bill of this tax year may bear: from January 1 of the
/// tax year to December 31 of the year after today's (and at least of the year after the
/// tax year, where late billing's faces and the tax claim date fall). It keeps out only
/// what cannot be meant, a date before the tax year or one far ahead; today is always
/// inside (a database of a prior tax year certifies today, and so does one set up before
/// its year begins). Both dates are null, and nothing is bounded, for a tax year that is
/// not four digits.
struct DateRange
{
    QDate first, last;
    bool contains(const QDate &d) const { return !first.isValid() || (d >= first && d <= last); }
};
DateRange certificationDateRange(const QString &taxYear, const QDate &today);

struct Letter
{
    const Reference *reference = nullptr;
    const Bill *bill = nullptr;
    QString map;      ///< the map box as shown
    QString company;  ///< the company box
    QString certDate; ///< "mm/dd/yyyy"
};

/// Draws one copy of the letter from the top of the current page: heading, tax lines,
/// closing. The caller starts the pages and ends the document.
void drawLetter(DrawingSurface &printer, const Letter &letter);

} // namespace certification
