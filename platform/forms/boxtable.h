#pragma once

// A window's boxes as one table, a row a box. BoxTable holds a box with its label,
// where both stand, the longest text it takes (its column's width at the most), the
// column it shows and the field of the window's record it is read into; it builds the
// labels and boxes in its order, which is their tab order, reads the boxes into the
// record, fills them from a row, empties them, and lists them for the storable-text check:
//
//     // clang-format off
//     static const BoxTable<frmX, XWrite> boxes{
//         {"Name", &frmX::lblName, u"Name:", {120, 300, 1150}, &frmX::txtName, {1300, 300, 2750}, 50, &XWrite::name},
//         {"State", &frmX::lblState, u"State:", {120, 640, 620}, &frmX::cboState, {760, 640, 700}, 2, &XWrite::state,
//          {.rightAligned = true}},
//     };
//     // clang-format on
//
// A table keeps a row a line (the formatter is told to leave it whole), and names what a
// row sets otherwise than most (Row::Options).
//
// Where a window fills or checks its boxes in another order than it builds them (a
// box's change rule rewrites another box), it names that order by the rows' columns.
// A window that places its boxes itself lists them as BoxFields (box, field, column)
// for the reading, the filling and the emptying alone.

#include "builder.h"
#include "rows.h"
#include "storedtext.h"

#include <QLatin1StringView>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

/// The member a window keeps a box in: a text, number or money box, or a combo box's
/// text part.
template <class Form> class BoxRef
{
public:
    BoxRef(TextBox *Form::*m) : m_box(m) {}
    BoxRef(NumberBox *Form::*m) : m_box(m) {}
    BoxRef(MoneyBox *Form::*m) : m_box(m) {}
    BoxRef(ComboBox *Form::*m) : m_box(m) {}

    QWidget *widget(const Form &f) const
    {
        return std::visit([&](auto m) -> QWidget * { return f.*m; }, m_box);
    }
    QString text(const Form &f) const
    {
        return std::visit([&](auto m) { return (f.*m)->Text(); }, m_box);
    }
    void setText(Form &f, const QString &t) const
    {
        std::visit([&](auto m) { (f.*m)->setText(t); }, m_box);
    }
    /// Builds the box, disabled until the window opens it, named txt<prefix><stem>
    /// (cbo<prefix><stem> for a combo box), 315 twips high; bold or not when asked, else
    /// in the font it is built with.
    void build(Form &f, QWidget *parent, const QByteArray &prefix, const char *stem, double left, double top,
               double width, int maxLength, std::optional<bool> bold) const
    {
        std::visit(
            [&](auto m) {
                using Box = std::remove_pointer_t<std::remove_reference_t<decltype(f.*m)>>;
                auto box = make<Box>(parent, QByteArray(std::is_same_v<Box, ComboBox> ? "cbo" : "txt") + prefix + stem);
                box.maxLength(maxLength);
                if (bold)
                    box.bold(*bold);
                f.*m = box.disabled().at(left, top, width, 315);
            },
            m_box);
    }

private:
    std::variant<TextBox * Form::*, NumberBox * Form::*, MoneyBox * Form::*, ComboBox * Form::*> m_box;
};

/// A box a window builds itself, the field of its record the box is read into, and the
/// column it shows, if any.
template <class Form, class Record> struct BoxField
{
    BoxRef<Form> box;
    QString Record::*field; ///< none: a box only shown, never read
    const char16_t *column = nullptr;
};
template <class Form, class Record> using BoxFields = std::span<const BoxField<Form, Record>>;

/// Reads each box that has a field into it.
template <class Form, class Record> void readBoxes(const Form &f, Record &record, BoxFields<Form, Record> fields)
{
    for (const BoxField<Form, Record> &b : fields)
        if (b.field)
            record.*b.field = b.box.text(f);
}
template <class Form, class Record>
void readBoxes(const Form &f, Record &record, std::initializer_list<BoxField<Form, Record>> fields)
{
    readBoxes(f, record, BoxFields<Form, Record>(fields.begin(), fields.size()));
}

/// Shows in each box the text shown(column) gives for its column, in their order.
template <class Form, class Record, class Shown>
void fillBoxes(Form &f, BoxFields<Form, Record> fields, const Shown &shown)
{
    for (const BoxField<Form, Record> &b : fields)
        b.box.setText(f, shown(QStringView(b.column)));
}

/// Empties each box, in their order.
template <class Form, class Record> void clearBoxes(Form &f, BoxFields<Form, Record> fields)
{
    for (const BoxField<Form, Record> &b : fields)
        b.box.setText(f, QString());
}

template <class Form, class Record> class BoxTable
{
public:
    /// Left, top and width in twips inside the parent: a label is 285 twips high, a box 315.
    struct At
    {
        double left, top, width;
    };
    using Box = BoxRef<Form>;

    /// What the table does with a row's box besides building and reading it.
    enum Use {
        Fill = 1,     ///< shown from the row's column, trimmed
        AsStored = 2, ///< shown from the column untrimmed
        Stored = 4,   ///< in the storable-text check
    };

    struct Row
    {
        const char *stem;    ///< the column; the box is txt<stem> or cbo<stem>, its label lbl<stem>
        Label *Form::*label; ///< none: the window keeps no pointer to it
        const char16_t *caption;
        At labelAt;
        Box box;
        At boxAt;
        int maxLength;
        QString Record::*field = nullptr; ///< none: the window reads the box itself
        /// What a row sets otherwise than most, by name: {.use = Stored, .bold = true}.
        struct Options
        {
            int use = Fill | Stored;
            /// A label beside the box named otherwise than lbl<stem>, and the caption the
            /// check names the box by instead of its own label's.
            const char *labelName = nullptr;
            const char16_t *knownAs = nullptr;
            bool rightAligned = false; ///< a caption that ends at its box
            bool bold = false;         ///< the box in bold whatever its frame's boxes are
        } options = {};
    };

    /// Columns in the order a window fills or checks their boxes.
    using Order = std::vector<const char *>;

    BoxTable(std::initializer_list<Row> rows) : m_rows(rows) {}

    /// Builds the labels and boxes of rows [first, last) inside parent, a label before its
    /// box. A prefix goes into every name after its lbl, txt or cbo: two frames of one
    /// table's boxes ("txtName" and "txtNewName"). bold: the boxes bold or not, else in
    /// the font they are built with.
    void build(Form &f, QWidget *parent, size_t first = 0, size_t last = size_t(-1), const char *prefix = "",
               std::optional<bool> bold = std::nullopt) const
    {
        for (size_t i = first; i < std::min(last, m_rows.size()); ++i) {
            const Row &r = m_rows[i];
            QByteArray labelName = r.options.labelName ? QByteArray(r.options.labelName) : QByteArray("lbl") + r.stem;
            labelName.insert(3, prefix);
            auto label = make<Label>(parent, labelName).caption(QStringView(r.caption));
            if (r.options.rightAligned)
                label.right();
            label.at(r.labelAt.left, r.labelAt.top, r.labelAt.width, 285);
            if (r.label)
                f.*r.label = label;
            r.box.build(f, parent, prefix, r.stem, r.boxAt.left, r.boxAt.top, r.boxAt.width, r.maxLength,
                        r.options.bold ? std::optional<bool>(true) : bold);
        }
    }

    /// Gives each box of the other table the text of this table's box in the same row.
    void copyTo(Form &f, const BoxTable &other) const
    {
        for (size_t i = 0; i < std::min(m_rows.size(), other.m_rows.size()); ++i)
            other.m_rows[i].box.setText(f, m_rows[i].box.text(f));
    }

    /// Gives each box of the columns named, in that order, the text of its box in from.
    void copy(const Form &from, Form &to, const Order &order) const
    {
        for (const Row *r : ordered(order, 0))
            r->box.setText(to, r->box.text(from));
    }

    /// Reads every box that has a field into the record.
    void read(const Form &f, Record &record) const
    {
        for (const Row &r : m_rows)
            if (r.field)
                record.*r.field = r.box.text(f);
    }

    /// Shows the row's columns in the boxes that take them, in the table's order or in
    /// the order of the columns named.
    void fill(Form &f, const db::Recordset &row, const Order &order = {}) const
    {
        for (const Row *r : ordered(order, Fill | AsStored)) {
            const QLatin1StringView column(r->stem);
            const QString value = row.hasField(column) ? row.field(column).toString() : QString();
            r->box.setText(f, (r->options.use & AsStored) ? value : value.trimmed());
        }
    }

    /// Empties the boxes the columns name, in that order (none named: none).
    void clear(Form &f, const Order &order) const
    {
        for (const Row *r : ordered(order, 0))
            r->box.setText(f, QString());
    }

    /// The boxes of the storable-text check with the labels they are known by, in the
    /// table's order or in the order of the columns named.
    std::vector<StoredBox> storedBoxes(const Form &f, const Order &order = {}) const
    {
        std::vector<StoredBox> out;
        for (const Row *r : ordered(order, Stored)) {
            if (r->options.knownAs || !r->label)
                out.emplace_back(r->box.widget(f),
                                 QString::fromUtf16(r->options.knownAs ? r->options.knownAs : r->caption));
            else
                out.emplace_back(r->box.widget(f), f.*r->label);
        }
        return out;
    }

private:
    /// The rows the columns name, in that order; with none named, the rows of the use.
    std::vector<const Row *> ordered(const Order &order, int use) const
    {
        std::vector<const Row *> out;
        if (order.size() == 0) {
            for (const Row &r : m_rows)
                if (r.options.use & use)
                    out.push_back(&r);
            return out;
        }
        for (const char *column : order)
            for (const Row &r : m_rows)
                if (qstrcmp(r.stem, column) == 0)
                    out.push_back(&r);
        return out;
    }

    std::vector<Row> m_rows;
};
