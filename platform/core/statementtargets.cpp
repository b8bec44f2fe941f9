#include "statementtargets.h"

#include <QRegularExpression>

#include <algorithm>

namespace db {

namespace {

/// Walks a statement's text outside its quoted literals and names, knowing the depth
/// of parentheses: what the parser below asks of it.
struct Scan
{
    QStringView s;

    /// The end of a quoted run that starts at i, past its closing quote ('' and "" stay inside).
    qsizetype skipQuoted(qsizetype i) const
    {
        const QChar q = s[i];
        for (++i; i < s.size(); ++i) {
            if (s[i] != q)
                continue;
            if (i + 1 < s.size() && s[i + 1] == q) {
                ++i;
                continue;
            }
            return i + 1;
        }
        return i;
    }

    /// Walks [from, to) outside quoted runs, asking at(i, depth) of each character, with
    /// the depth of parentheses before it; where at says yes, or to.
    template <class At> qsizetype walk(qsizetype from, qsizetype to, At at) const
    {
        int depth = 0;
        for (qsizetype i = from; i < to;) {
            const QChar c = s[i];
            if (c == u'\'' || c == u'"') {
                i = skipQuoted(i);
                continue;
            }
            if (at(i, depth))
                return i;
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            ++i;
        }
        return to;
    }

    /// The parenthesis closing the one at open, or -1.
    qsizetype closing(qsizetype open) const
    {
        const qsizetype at =
            walk(open, s.size(), [this](qsizetype i, int depth) { return s[i] == u')' && depth == 1; });
        return at < s.size() ? at : -1;
    }

    /// The pieces of [from, to) between commas at depth 0.
    std::vector<QStringView> pieces(qsizetype from, qsizetype to) const
    {
        std::vector<QStringView> out;
        qsizetype start = from;
        walk(from, to, [&](qsizetype i, int depth) {
            if (s[i] == u',' && depth == 0) {
                out.push_back(s.sliced(start, i - start));
                start = i + 1;
            }
            return false;
        });
        out.push_back(s.sliced(start, to - start));
        return out;
    }

    /// The parameter marks of a piece.
    static qsizetype marks(QStringView piece)
    {
        qsizetype n = 0;
        Scan{piece}.walk(0, piece.size(), [&](qsizetype i, int) {
            n += piece[i] == u'?' ? 1 : 0;
            return false;
        });
        return n;
    }

    /// Where the word stands at depth 0 from from on, or the text's end.
    qsizetype word(qsizetype from, QStringView w) const
    {
        const auto part = [this](qsizetype i) { return s[i].isLetterOrNumber() || s[i] == u'_'; };
        return walk(from, s.size(), [&](qsizetype i, int depth) {
            return depth == 0 && (i == 0 || !part(i - 1)) && s.sliced(i).startsWith(w, Qt::CaseInsensitive) &&
                   (i + w.size() == s.size() || !part(i + w.size()));
        });
    }
};

/// The column of a "column = ?" comparison whose mark stands at i, or empty text.
QString comparedColumn(QStringView s, qsizetype i)
{
    const auto part = [&](qsizetype k) { return s[k].isLetterOrNumber() || s[k] == u'_'; };
    qsizetype j = i - 1;
    while (j >= 0 && s[j].isSpace())
        --j;
    // "<=", ">=" and "!=" compare no column to the mark's value.
    if (j < 0 || s[j] != u'=' || (j > 0 && (s[j - 1] == u'<' || s[j - 1] == u'>' || s[j - 1] == u'!')))
        return {};
    for (--j; j >= 0 && s[j].isSpace();)
        --j;
    const qsizetype end = j + 1;
    while (j >= 0 && part(j))
        --j;
    return s.sliced(j + 1, end - j - 1).toString();
}

} // namespace

QString StatementTargets::columnOf(size_t param, bool writtenOnly) const
{
    for (const Target &t : columns)
        if (t.param == param && (t.written || !writtenOnly))
            return t.column;
    return {};
}

StatementTargets statementTargets(const QString &sql)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\\w+)\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression values(QStringLiteral("^\\s*VALUES\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression update(QStringLiteral("^\\s*UPDATE\\s+(\\w+)\\s+SET\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression assignment(QStringLiteral("^\\s*(\\w+)\\s*=\\s*\\?\\s*$"));
    static const QRegularExpression name(QStringLiteral("^\\s*(\\w+)\\s*$"));
    StatementTargets out;
    const Scan scan{sql};
    // Every mark after "column =", compared until the statement below says it is written.
    size_t mark = 0;
    scan.walk(0, sql.size(), [&](qsizetype i, int) {
        if (sql[i] != u'?')
            return false;
        if (QString column = comparedColumn(sql, i); !column.isEmpty())
            out.columns.push_back({mark, std::move(column), false});
        ++mark;
        return false;
    });
    const auto written = [&](size_t param, const QString &column) {
        const auto at = std::find_if(out.columns.begin(), out.columns.end(),
                                     [&](const StatementTargets::Target &t) { return t.param >= param; });
        if (at != out.columns.end() && at->param == param)
            *at = {param, column, true};
        else
            out.columns.insert(at, {param, column, true});
    };
    size_t param = 0;
    if (const QRegularExpressionMatch m = insert.match(sql); m.hasMatch()) {
        const qsizetype open = m.capturedEnd() - 1, close = scan.closing(open);
        if (close < 0)
            return out;
        const QRegularExpressionMatch v = values.match(QStringView(sql).sliced(close + 1));
        if (!v.hasMatch())
            return out; // INSERT ... SELECT: its marks are no column's value here
        const qsizetype valuesOpen = close + 1 + v.capturedEnd() - 1, valuesClose = scan.closing(valuesOpen);
        if (valuesClose < 0)
            return out;
        const std::vector<QStringView> columns = scan.pieces(open + 1, close);
        const std::vector<QStringView> items = scan.pieces(valuesOpen + 1, valuesClose);
        out.table = m.captured(1);
        for (size_t i = 0; i < items.size(); ++i) {
            const QRegularExpressionMatch column =
                i < columns.size() ? name.match(columns[i]) : QRegularExpressionMatch();
            if (items[i].trimmed() == u"?" && column.hasMatch())
                written(param, column.captured(1));
            param += size_t(Scan::marks(items[i]));
        }
        return out;
    }
    if (const QRegularExpressionMatch m = update.match(sql); m.hasMatch()) {
        const qsizetype from = m.capturedEnd(), to = scan.word(from, u"WHERE");
        out.table = m.captured(1);
        for (const QStringView piece : scan.pieces(from, to)) {
            if (const QRegularExpressionMatch a = assignment.match(piece); a.hasMatch())
                written(param, a.captured(1));
            param += size_t(Scan::marks(piece));
        }
    }
    return out;
}

} // namespace db
