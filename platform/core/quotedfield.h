#pragma once

// The files other offices read (the distribution files, the returns file) write each
// text between double quotes as it is stored, nothing doubled or escaped. A reader of
// such a line ends a field at a quote followed by a comma or the line's end, and the
// line at its line break: a text holding either would be read back as other fields
// or other lines. Any other quote stands unchanged, as the readers take it.

#include <QString>
#include <QStringView>

namespace core {

/// Why a text cannot stand between a field's quotes and be read back as it is, as the
/// words after "holds": a line break, or a double quote before a comma. Empty text
/// when it can.
inline QString quotedFieldFault(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || text[i] == u'\r')
            return QStringLiteral("a line break");
        if (text[i] == u'"' && i + 1 < text.size() && text[i + 1] == u',')
            return QStringLiteral("a double quote followed by a comma");
    }
    return QString();
}

} // namespace core
