#pragma once

// The files other offices read (the distribution files, the returns file) write each
// text between double quotes as it is stored, nothing doubled or escaped. A reader of
// such a line ends a field at a quote followed by a comma or the line's end, and the
// line at its line break: a text holding either would be read back as other fields
// or other lines. Any other quote stands unchanged, as the readers take it. The files
// are in code page 1252: a character it does not have would be written as "?".

#include "codepage.h"

#include <QString>
#include <QStringView>

namespace core {

/// The character the files' code page does not have, as the words after "holds"; empty
/// text when the code page has every one.
inline QString codePageFault(QStringView text)
{
    if (const qsizetype at = firstNotInWindows1252(text); at >= 0) {
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
        return QStringLiteral("a character the files' code page does not have (\"%1\", U+%2)")
            .arg(text.mid(at, pair ? 2 : 1).toString(),
                 QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
    }
    return QString();
}

/// Why a text cannot stand between a field's quotes and be read back as it is, as the
/// words after "holds": a line break, a double quote before a comma, or a character
/// the files' code page does not have (named, and by its number). Empty text when it
/// can. The one rule of what the files can carry: the files refuse such a stored text,
/// a box of one line refuses it typed, Verify Data Integrity lists it.
inline QString quotedFieldFault(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || text[i] == u'\r')
            return QStringLiteral("a line break");
        if (text[i] == u'"' && i + 1 < text.size() && text[i + 1] == u',')
            return QStringLiteral("a double quote followed by a comma");
    }
    return codePageFault(text);
}

} // namespace core
