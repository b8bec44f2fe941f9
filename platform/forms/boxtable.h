#pragma once

// A window's text boxes as one table, a row a box: its label, where both stand, the
// longest text it takes (its column's width at the most), the column it shows and the
// field of the window's record it is read into. The table builds the labels and boxes
// in its order, which is their tab order; it reads the boxes into the record, fills
// them from a row, empties them, and lists them for the storable-text check.
//
//     const BoxTable<frmX, XWrite>::Row rows[] = {
//         {"Name", &frmX::lblName, u"Name:", {120, 300, 1150}, &frmX::txtName, {1300, 300, 2750}, 50, &XWrite::name},
//     };
//
// Where a window fills or checks its boxes in another order than it builds them (a
// box's change rule rewrites another box), it names that order by the rows' columns.

#include "builder.h"
#include "database.h"
#include "storedtext.h"

#include <QLatin1StringView>

#include <initializer_list>
#include <algorithm>
#include <span>
#include <vector>

template <class Form, class Record> class BoxTable
{
public:
    /// Left, top and width in twips inside the parent: a label is 285 twips high, a box 315.
    struct At
    {
        double left, top, width;
    };

    /// The member a row's box is kept in: a text box or a combo box's text part.
    class Box
    {
    public:
        Box(TextBox *Form::*text) : m_text(text) {}
        Box(ComboBox *Form::*combo) : m_combo(combo) {}

        QWidget *widget(const Form &f) const
        {
            return m_text ? static_cast<QWidget *>(f.*m_text) : static_cast<QWidget *>(f.*m_combo);
        }
        QString text(const Form &f) const { return m_text ? (f.*m_text)->Text() : (f.*m_combo)->Text(); }
        void setText(Form &f, const QString &t) const
        {
            if (m_text)
                (f.*m_text)->setText(t);
            else
                (f.*m_combo)->setText(t);
        }
        /// Builds the box, disabled until the window opens it, named txt<stem> or cbo<stem>.
        void build(Form &f, QWidget *parent, const char *stem, const At &at, int maxLength) const
        {
            if (m_text)
                f.*m_text = make<TextBox>(parent, QByteArray("txt") + stem)
                                .maxLength(maxLength)
                                .disabled()
                                .at(at.left, at.top, at.width, 315);
            else
                f.*m_combo = make<ComboBox>(parent, QByteArray("cbo") + stem)
                                 .maxLength(maxLength)
                                 .disabled()
                                 .at(at.left, at.top, at.width, 315);
        }

    private:
        TextBox *Form::*m_text = nullptr;
        ComboBox *Form::*m_combo = nullptr;
    };

    /// What the table does with a row's box besides building and reading it.
    enum Use {
        Fill = 1,     ///< shown from the row's column, trimmed
        AsStored = 2, ///< shown from the column untrimmed
        Stored = 4,   ///< in the storable-text check
    };

    struct Row
    {
        const char *stem; ///< the column; the box is txt<stem> or cbo<stem>, its label lbl<stem>
        Label *Form::*label;
        const char16_t *caption;
        At labelAt;
        Box box;
        At boxAt;
        int maxLength;
        QString Record::*field = nullptr; ///< none: the window reads the box itself
        int use = Fill | Stored;
        /// A label beside the box that is not lbl<stem>, and the label the check names
        /// the box by instead of its own.
        const char *labelName = nullptr;
        Label *Form::*knownBy = nullptr;
        bool rightAligned = false; ///< a caption that ends at its box
    };

    /// Columns in the order a window fills or checks their boxes.
    using Order = std::vector<const char *>;

    BoxTable(std::initializer_list<Row> rows) : m_rows(rows) {}

    /// Builds the labels and boxes of rows [first, last) inside parent, a label before its box.
    void build(Form &f, QWidget *parent, size_t first = 0, size_t last = size_t(-1)) const
    {
        for (size_t i = first; i < std::min(last, m_rows.size()); ++i) {
            const Row &r = m_rows[i];
            const QByteArray labelName = r.labelName ? QByteArray(r.labelName) : QByteArray("lbl") + r.stem;
            auto label = make<Label>(parent, labelName).caption(QStringView(r.caption));
            if (r.rightAligned)
                label.right();
            f.*r.label = label.at(r.labelAt.left, r.labelAt.top, r.labelAt.width, 285);
            r.box.build(f, parent, r.stem, r.boxAt, r.maxLength);
        }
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
            r->box.setText(f, (r->use & AsStored) ? value : value.trimmed());
        }
    }

    /// Empties the boxes the columns name, in that order.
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
        for (const Row *r : ordered(order, Stored))
            out.emplace_back(r->box.widget(f), f.*(r->knownBy ? r->knownBy : r->label));
        return out;
    }

    std::span<const Row> rows() const { return m_rows; }

private:
    /// The rows the columns name, in that order; with none named, the rows of the use.
    std::vector<const Row *> ordered(const Order &order, int use) const
    {
        std::vector<const Row *> out;
        if (order.size() == 0) {
            for (const Row &r : m_rows)
                if (r.use & use)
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
