#pragma once

#include "drawingsurface.h"

#include <QList>
#include <QStringList>

/// A surface that keeps every drawing call, for tests to read back. It measures
/// exactly as the printer and the preview do, stands in for either (page calls are
/// kept as NewPage commands), and has a page size of its own: letter portrait
/// (12240 x 15840 twips) until the orientation, paper or ScaleWidth/ScaleHeight change.
class RecordingSurface : public DrawingSurface
{
public:
    RecordingSurface() = default;

    const QList<DrawCommand> &commands() const { return m_commands; }
    /// The printed texts (plain and rotated), in order.
    QStringList texts() const;
    /// What each document ended by EndDoc was set up with, in order.
    struct Document
    {
        QString name;
        PageOrientation orientation;
        Paper paper;
        PagePlacement placement;
    };
    const QList<Document> &documents() const { return m_documents; }
    /// How many times EndDoc and KillDoc were called.
    int endDocCount() const { return m_endDocs; }
    int killDocCount() const { return m_killDocs; }

    double ScaleWidth() const override { return m_width; }
    double ScaleHeight() const override { return m_height; }
    void setScaleWidth(double twips) override { m_width = twips; }
    void setScaleHeight(double twips) override { m_height = twips; }
    /// Pixels as on a printer: 600 to the inch.
    double TwipsPerPixelX() const override { return 2.4; }
    double TwipsPerPixelY() const override { return 2.4; }
    /// Forgets the commands, as a picture does.
    void Cls() override;

    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;
    int Page() const override { return m_page; }
    void setOrientation(PageOrientation orientation) override;
    void setPaperSize(Paper size) override;

protected:
    void drawCommand(const DrawCommand &command) override { m_commands.append(command); }

private:
    void endDocument();

    QList<DrawCommand> m_commands;
    QList<Document> m_documents;
    double m_width = 12240;
    double m_height = 15840;
    int m_page = 1;
    int m_endDocs = 0;
    int m_killDocs = 0;
};
