#pragma once

// The check a window makes of the boxes it writes to columns, before it writes: a text
// that cannot be stored as it stands is refused in the window's words, naming the box
// by the label the collector reads beside it ("Address 1: ..."), not by its column.

#include <QString>
#include <QWidget>

#include <vector>

class Label;

/// A box whose text a window writes to a column: a TextBox, a ComboBox or a TextArea
/// (which alone takes line breaks and tabs), with the label it is known by.
struct StoredBox
{
    StoredBox(QWidget *control, const QString &caption) : box(control), label(labelName(caption)) {}
    StoredBox(QWidget *control, const Label *caption);

    QWidget *box;
    QString label;

    /// A caption as a name: "&Address 1:" gives "Address 1".
    static QString labelName(const QString &caption);
};

/// The first box whose text cannot be stored, and why (core::unstorableTextReason,
/// with the box's maximum length as its width); no box when every one can.
struct UnstorableBox
{
    QWidget *box = nullptr;
    QString message;
    explicit operator bool() const { return box != nullptr; }
};
UnstorableBox unstorableBox(const std::vector<StoredBox> &boxes);

/// The same, told: the message with the exclamation icon under the title, and the focus
/// to the box. True when every box can be stored.
bool storableBoxes(const std::vector<StoredBox> &boxes, const QString &title);

class TextBox;

/// Puts a text from elsewhere (whose: "the owner's", "the payor's") into a box. When the
/// box takes fewer characters than the text has, it gets only what it takes, and the
/// words that tell so are returned, naming the box by its label; else nothing.
QString fillBox(TextBox *box, const QString &label, const QString &text, const QString &whose);
