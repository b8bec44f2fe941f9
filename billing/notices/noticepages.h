#pragma once

// The pages of a second notice, drawn on a surface in twips from the state of the bill
// being printed: the notice page (heading, column heads, amounts table) and the
// mailing-address page. None starts or ends a page. The surface's origin does not
// move, so every position is shifted by the state's left and top margins, in one
// place (the pen the pages draw with).

#include "money.h"
#include "noticestate.h"

#include <QString>

class DrawingSurface;

namespace notices {

/// The notice page from Y 1000 down: the title, the address block (always as many
/// lines high, so the notice text starts at the same height on every notice), the
/// notice text with the collector's name, title, address and telephone number, then
/// the column heads and the amounts table.
void PrintNoticeHeading(DrawingSurface &printer, const NoticeState &state);

/// From Y 8000: the control and bill numbers, the head row "Tax Desc", "Face",
/// "Penalty", "Total Tax" and its rule; leaves the pen 200 twips below the rule at
/// Arial 12, not bold.
void PrintNoticeColumnHeads(DrawingSurface &printer, const NoticeState &state);

/// One row per amount line (right-aligned at 3000, 5000, 7000 and 9000), three empty
/// lines and "TOTAL DUE: " with the sum of the Total cells, in Arial 16.
void PrintAmountsTable(DrawingSurface &printer, const NoticeState &state);

/// The mailer page: the reference line and the collector's return address, the stamp
/// box, the official title and the taxpayer's mailing address. Leaves Arial 9, not bold.
void PrintMailerPage(DrawingSurface &printer, const NoticeState &state);

/// The reference line's billing tag: " E RE ", " L RE " or "   RE " (" E PC " ... per capita).
QString BillingTag(data::BillKind kind, TimeFrame frame);

/// The amounts' format: "$#,###,###,##0.00".
QString NoticeAmount(core::Money value);

} // namespace notices
