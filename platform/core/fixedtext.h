#pragma once

#include <QString>

namespace core {

/// A text exactly n characters wide: shorter text is padded with blanks on the right,
/// longer text is cut at n.
inline QString fixedWidth(const QString &text, int n)
{
    return text.size() >= n ? text.left(n) : text.leftJustified(n, QLatin1Char(' '));
}

/// A fixed-width text variable: every assignment pads or cuts to N characters.
template <int N> class FixedText
{
public:
    FixedText() : m_text(N, QLatin1Char(' ')) {}
    FixedText(const QString &t) : m_text(fixedWidth(t, N)) {}
    FixedText &operator=(const QString &t)
    {
        m_text = fixedWidth(t, N);
        return *this;
    }
    operator const QString &() const { return m_text; }
    const QString &text() const { return m_text; }
    QString trimmed() const { return m_text.trimmed(); }
    bool operator==(const QString &o) const { return m_text == o; }

private:
    QString m_text;
};

} // namespace core
