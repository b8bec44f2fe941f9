// The form layer's table of boxes: one table builds two frames of boxes, fills them from
// a row, reads them into a record, copies and empties them, and names them for the
// storable-text check.

#include "boxtable.h"
#include "form.h"
#include "testdb.h"

#include <gtest/gtest.h>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// Record side of the table: each row names one of these members, and read() puts its box's text
// there.
struct Address
{
    QString control, name, state, zipCode, zipCode2;
};

// Box side of the table. The rows hold pointers to these members rather than to widgets, so one
// table can build several frames; the members stay null until build() fills them. The dash label
// has no member here.
struct Frame2
{
    Label *lblControl = nullptr, *lblName = nullptr, *lblState = nullptr, *lblZipCode = nullptr;
    TextBox *txtControl = nullptr, *txtName = nullptr, *txtZipCode = nullptr, *txtZipCode2 = nullptr;
    ComboBox *cboState = nullptr;
};

using Boxes = BoxTable<Frame2, Address>;

// Built on the first call and shared by later ones. A place gives left, top and width only; the
// height comes with the kind of widget, so txtName at {1400, 640, 3000} ends up px(315) high and
// its label px(285). The number after the box's place is its MaxLength, 5 for ZipCode.
const Boxes &boxes()
{
    // clang-format off
    static const Boxes table{
        {"Control", &Frame2::lblControl, u"Control #:", {120, 300, 1200}, &Frame2::txtControl, {1400, 300, 900}, 6, &Address::control, {.use = Boxes::AsStored | Boxes::Stored}},
        {"Name", &Frame2::lblName, u"&Name:", {120, 640, 1200}, &Frame2::txtName, {1400, 640, 3000}, 50, &Address::name},
        {"State", &Frame2::lblState, u"State:", {120, 980, 1200}, &Frame2::cboState, {1400, 980, 700}, 2, &Address::state, {.rightAligned = true}},
        {"ZipCode", &Frame2::lblZipCode, u"Zipcode:", {2200, 980, 800}, &Frame2::txtZipCode, {3000, 980, 700}, 5, &Address::zipCode},
        // No pointer kept to its label; the check names it by the ZIP code's caption.
        {"ZipCode2", nullptr, u"-", {3720, 980, 120}, &Frame2::txtZipCode2, {3860, 980, 600}, 4, &Address::zipCode2, {.labelName = "lblZipDash", .knownAs = u"Zipcode:"}},
    };
    // clang-format on
    return table;
}

TEST(BoxTable, BuildsTwoFramesOfOneTableInItsTabOrder)
{
    QWidget window;
    // window is the parent of both frames and deletes them with all they hold; a Frame2 only
    // points at the widgets.
    QWidget *oldFrame = new QWidget(&window), *newFrame = new QWidget(&window);
    Frame2 old, neu;
    boxes().build(old, oldFrame);
    // 0 and size_t(-1) take in the whole table. "New" goes between an object name's prefix and the
    // rest, so txtName becomes txtNewName, and the last argument makes the boxes bold.
    boxes().build(neu, newFrame, 0, size_t(-1), "New", true);

    EXPECT_EQ(neu.txtName->objectName(), s("txtNewName"));
    EXPECT_EQ(neu.cboState->objectName(), s("cboNewState"));
    EXPECT_EQ(old.lblName->objectName(), s("lblName"));
    // No member points at this label, so the test has to find it by its object name.
    EXPECT_NE(newFrame->findChild<Label *>(s("lblNewZipDash")), nullptr);
    // Places count from each box's own parent, so the same row gives the same geometry in both
    // frames.
    EXPECT_EQ(neu.txtName->geometry(), old.txtName->geometry());
    EXPECT_EQ(old.txtName->geometry(), QRect(px(1400), px(640), px(3000), px(315)));
    EXPECT_EQ(old.lblName->height(), px(285));
    EXPECT_EQ(old.lblState->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(old.txtZipCode->MaxLength(), 5);
    EXPECT_EQ(old.cboState->MaxLength(), 2);
    EXPECT_FALSE(old.txtControl->isEnabled());
    EXPECT_TRUE(neu.txtName->font().bold());
    EXPECT_FALSE(old.txtName->font().bold());

    // The boxes come in the table's order, each after its label.
    QStringList chain;
    // children() lists widgets in the order they were created, which is also Qt's default tab
    // order.
    for (QObject *o : oldFrame->children())
        chain << o->objectName();
    EXPECT_EQ(chain, (QStringList{s("lblControl"), s("txtControl"), s("lblName"), s("txtName"), s("lblState"),
                                  s("cboState"), s("lblZipCode"), s("txtZipCode"), s("lblZipDash"), s("txtZipCode2")}));
}

TEST(BoxTable, FillsReadsCopiesEmptiesAndNamesItsBoxes)
{
    test::TestDatabase t;
    QWidget parent;
    Frame2 old, neu;
    boxes().build(old, &parent);
    boxes().build(neu, &parent, 0, size_t(-1), "New");
    // Trimmed, but the control number as stored; a column the row lacks empties its box.
    old.txtZipCode2->setText(s("9999"));
    // The row has no ZipCode2 column, so the 9999 must go. The blanks around SMITH and after PA
    // are there to be trimmed, the one before 00007 to survive.
    const db::Recordset row =
        t.connection().query(s("SELECT ' 00007' AS Control, ' SMITH ' AS Name, 'PA ' AS State, '17401' AS ZipCode"));
    boxes().fill(old, row);
    EXPECT_EQ(old.txtControl->Text(), s(" 00007"));
    EXPECT_EQ(old.txtName->Text(), s("SMITH"));
    EXPECT_EQ(old.cboState->Text(), s("PA"));
    EXPECT_EQ(old.txtZipCode2->Text(), QString());

    // In the order named, and only those.
    QStringList order;
    // Set only after the first fill, so that the list records the second one alone. Both texts
    // differ between the rows (SMITH to JONES, 17401 to 08001), so each box has a change to
    // report.
    old.txtName->Change = [&] { order << s("Name"); };
    old.txtZipCode->Change = [&] { order << s("ZipCode"); };
    const db::Recordset other =
        t.connection().query(s("SELECT 'X' AS Control, 'JONES' AS Name, 'NJ' AS State, '08001' AS ZipCode"));
    // Named against the table's order, where Name comes before ZipCode, to show that the list
    // decides. Control keeps its old text although this row holds X.
    boxes().fill(old, other, {"ZipCode", "Name"});
    EXPECT_EQ(order, (QStringList{s("ZipCode"), s("Name")}));
    EXPECT_EQ(old.txtControl->Text(), s(" 00007"));

    // The state copied is PA, not NJ, because the second fill did not name State. The ZIP code is
    // not named here, so it stays empty in neu though old holds 08001.
    boxes().copy(old, neu, {"Name", "State"});
    EXPECT_EQ(neu.txtName->Text(), s("JONES"));
    EXPECT_EQ(neu.cboState->Text(), s("PA"));
    EXPECT_EQ(neu.txtZipCode->Text(), QString());

    Address a;
    boxes().read(old, a);
    EXPECT_EQ(a.control, s(" 00007"));
    EXPECT_EQ(a.name, s("JONES"));
    EXPECT_EQ(a.zipCode, s("08001"));

    // A label is the caption without its mnemonic & and closing colon: "&Name:" gives Name. The
    // caption of ZipCode2 is only a dash, so knownAs supplies its Zipcode.
    const std::vector<StoredBox> stored = boxes().storedBoxes(old);
    QStringList labels;
    for (const StoredBox &b : stored)
        labels << b.label;
    EXPECT_EQ(labels, (QStringList{s("Control #"), s("Name"), s("State"), s("Zipcode"), s("Zipcode")}));
    // Two entries read Zipcode, so the box pointer is what tells them apart.
    EXPECT_EQ(stored.back().box, old.txtZipCode2);

    boxes().clear(old, {"Name", "ZipCode"});
    EXPECT_EQ(old.txtName->Text(), QString());
    EXPECT_EQ(old.txtZipCode->Text(), QString());
    EXPECT_EQ(old.cboState->Text(), s("PA"));
}

TEST(BoxFields, ReadFillAndEmptyTheBoxesAWindowPlacedItself)
{
    // The members not set below stay null, so the three functions may touch only the boxes listed
    // in fields.
    Frame2 f;
    QWidget parent;
    f.txtName = new TextBox(&parent);
    f.cboState = new ComboBox(&parent);
    f.txtZipCode = new TextBox(&parent);
    // The ZIP box is only shown: filled and emptied, never read.
    const BoxField<Frame2, Address> fields[] = {{&Frame2::txtName, &Address::name, u"Name"},
                                                {&Frame2::cboState, &Address::state, u"State"},
                                                {&Frame2::txtZipCode, nullptr, u"ZipCode"}};
    // The values come from a function of the column name; the added ! shows that each box got the
    // text made for its own column.
    fillBoxes(f, BoxFields<Frame2, Address>(fields), [](QStringView column) { return column.toString() + u'!'; });
    EXPECT_EQ(f.txtName->Text(), s("Name!"));
    EXPECT_EQ(f.cboState->Text(), s("State!"));
    EXPECT_EQ(f.txtZipCode->Text(), s("ZipCode!"));
    Address a;
    // The null record member makes the read skip the ZIP box, so a.zipCode stays empty while the
    // box shows its text.
    readBoxes(f, a, BoxFields<Frame2, Address>(fields));
    EXPECT_EQ(a.name, s("Name!"));
    EXPECT_EQ(a.state, s("State!"));
    EXPECT_EQ(a.zipCode, QString());
    clearBoxes(f, BoxFields<Frame2, Address>(fields));
    EXPECT_EQ(f.txtName->Text(), QString());
    EXPECT_EQ(f.txtZipCode->Text(), QString());
}

} // namespace
