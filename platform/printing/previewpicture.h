#pragma once

#include "drawingsurface.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

/// The preview picture: a white widget without border that keeps everything drawn on
/// it and paints it again whenever needed, until Cls. It measures and lays out text
/// exactly as the printer does. Its size is in twips, 15 to a screen pixel: growing
/// ScaleHeight makes the widget taller and emits resized().
///
/// The pages of a report lie one below the other. The picture keeps, per page, the
/// commands that reach into it, so a paint draws only the commands of the pages it
/// exposes, however many pages the picture holds.
class PreviewPicture : public QWidget, public DrawingSurface
{
    Q_OBJECT

public:
    static constexpr double twipsPerPixel = 15.0;

    explicit PreviewPicture(QWidget *parent = nullptr);

    /// Everything drawn since the last Cls.
    const QList<DrawCommand> &commands() const { return m_commands; }

    /// The height of one page, by which the commands are kept: the printer's page of
    /// the report shown (a letter page until set).
    double pageHeight() const { return m_pageHeight; }
    void setPageHeight(double twips);
    /// The paper the pages lie on and its printable area (twips from the paper's
    /// corner), drawn under each page: the picture past the paper's width is grey, a
    /// line marks where each page ends and a dotted frame the printable area. Without
    /// a paper (until set) the picture is plain white.
    void setPaper(QSizeF paper, std::optional<QRectF> printable);
    const std::optional<QRectF> &printable() const { return m_printable; }
    /// The commands a paint of the band from top to bottom (twips) draws, in drawing
    /// order (indices into commands()): those of the pages the band touches, less the
    /// texts that lie wholly outside it.
    QList<qsizetype> commandsIn(double top, double bottom) const;

    double ScaleWidth() const override { return m_width; }
    double ScaleHeight() const override { return m_height; }
    void setScaleWidth(double twips) override;
    void setScaleHeight(double twips) override;
    double TwipsPerPixelX() const override { return twipsPerPixel; }
    double TwipsPerPixelY() const override { return twipsPerPixel; }
    void Cls() override;

signals:
    /// The widget's size changed (a new ScaleWidth or ScaleHeight).
    void resized();

protected:
    void drawCommand(const DrawCommand &command) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintPaper(QPainter &p, const QRectF &exposed) const;
    void fitWidget();
    void index(qsizetype i);
    qsizetype pageOf(double y) const;

    QList<DrawCommand> m_commands;
    double m_pageHeight = 15840;
    QList<QList<qsizetype>> m_pages; ///< per page, the commands reaching into it, in order
    std::optional<QSizeF> m_paper;
    std::optional<QRectF> m_printable;
    double m_width = 12240;
    double m_height = 15840;
};
