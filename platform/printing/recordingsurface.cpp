/*
 * Keeps page breaks and drawing calls in one command list, while a document's end touches only
 * counters and the document list. The commands of several documents therefore follow one another
 * until Cls().
 */
#include "recordingsurface.h"

QStringList RecordingSurface::texts() const
{
    QStringList out;
    for (const DrawCommand &c : m_commands) {
        if (c.kind == DrawCommand::Kind::Text || c.kind == DrawCommand::Kind::RotatedText)
            out.append(c.text);
    }
    return out;
}

void RecordingSurface::Cls()
{
    DrawingSurface::Cls();
    m_commands.clear();
}

void RecordingSurface::NewPage()
{
    ++m_page;
    DrawCommand c;
    c.kind = DrawCommand::Kind::NewPage;
    c.page = m_page;
    m_commands.append(c);
    setCurrentX(0);
    setCurrentY(0);
}

// The next document counts from page 1 again, and no command marks the change.
void RecordingSurface::endDocument()
{
    m_page = 1;
    restoreDocumentDefaults();
}

void RecordingSurface::EndDoc()
{
    ++m_endDocs;
    // Read before endDocument() restores the defaults.
    m_documents.append({DocumentName(), Orientation(), PaperSize(), Placement()});
    endDocument();
}

void RecordingSurface::KillDoc()
{
    ++m_killDocs;
    endDocument();
}

// The new page size replaces a width or height set through setScaleWidth() or setScaleHeight().
void RecordingSurface::setOrientation(PageOrientation orientation)
{
    DrawingSurface::setOrientation(orientation);
    const QSizeF page = paperTwips(PaperSize(), orientation);
    m_width = page.width();
    m_height = page.height();
}

void RecordingSurface::setPaperSize(Paper size)
{
    DrawingSurface::setPaperSize(size);
    const QSizeF page = paperTwips(size, Orientation());
    m_width = page.width();
    m_height = page.height();
}
