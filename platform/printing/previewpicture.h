#pragma once

#include "commandcodec.h"
#include "drawingsurface.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QTemporaryFile>
#include <QTransform>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class QPainter;

/// The preview picture: a white widget without border that keeps everything drawn on
/// it and paints it again whenever needed, until Cls. It measures and lays out text
/// exactly as the printer does. Its size is in twips, 15 to a screen pixel: growing
/// ScaleHeight makes the widget taller and emits resized().
///
/// The pages of a report lie one below the other. The picture keeps its commands
/// compact, in blocks of about a page each, compressed once the drawing has gone past
/// them (a few KB a page) and kept in a temporary file of the user's alone (in memory
/// if none can be written), and knows per page the blocks with commands reaching into
/// it: a paint reads, unpacks and draws only the commands of the pages it exposes,
/// however many pages the picture holds.
class PreviewPicture : public QWidget, public DrawingSurface
{
    Q_OBJECT

public:
    static constexpr double twipsPerPixel = 15.0;

    explicit PreviewPicture(QWidget *parent = nullptr);

    /// Everything drawn since the last Cls, in drawing order (unpacked on each call).
    QList<DrawCommand> commands() const;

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
    /// Where every page is painted within its own page, as the printer places it: the
    /// ink of all pages, each measured from its own page's top, moved (and, unless placed
    /// on the paper, fitted) into the printable area (placementInto); none without one.
    QTransform pagePlacement() const;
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
    /// Commands encoded one after the other (CommandCodec).
    struct Block
    {
        QByteArray bytes;
        qsizetype first = 0; ///< the number of its first command
        qsizetype count = 0;
        qsizetype page = -1; ///< the page its first command with ink starts on
        bool packed = false; ///< compressed
        qint64 offset = -1;  ///< where its packed bytes lie in the spill file (bytes then empty)
        qsizetype size = 0;  ///< how many they are
    };

    void paintPaper(QPainter &p, const QRectF &exposed) const;
    /// The pages' blocks and ink again, from every command.
    void reindex();
    void fitWidget();
    /// Notes the block on the pages the command's ink reaches into, and its ink.
    void index(qsizetype block, const DrawCommand &command);
    qsizetype pageOf(double y) const;
    /// The pages a command's ink may reach into, or none.
    std::optional<std::pair<qsizetype, qsizetype>> pagesOf(const DrawCommand &command) const;
    /// Calls f(number, command) for each command of the block, in order.
    template <typename F> void decode(const Block &block, F &&f) const;
    template <typename F> void forEachIn(double top, double bottom, F &&f) const;
    void packLastBlock();

    QList<Block> m_blocks;                           ///< the last one open (unpacked) while drawing goes on
    mutable std::unique_ptr<QTemporaryFile> m_spill; ///< the packed blocks' bytes; read by a paint
    CommandCodec m_codec;
    qsizetype m_count = 0;
    double m_pageHeight = 15840;
    QList<QList<qsizetype>> m_pages; ///< per page, the blocks with commands reaching into it, in order
    std::optional<QSizeF> m_paper;
    std::optional<QRectF> m_printable;
    QRectF m_ink; ///< of every page, each from its own top
    double m_width = 12240;
    double m_height = 15840;
};
