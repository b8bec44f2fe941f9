#pragma once

#include "drawingsurface.h"

#include <QList>
#include <QWidget>

/// The preview picture: a white widget without border that keeps everything drawn on
/// it and paints it again whenever needed, until Cls. It measures and lays out text
/// exactly as the printer does. Its size is in twips, 15 to a screen pixel: growing
/// ScaleHeight makes the widget taller and emits resized().
class PreviewPicture : public QWidget, public DrawingSurface
{
    Q_OBJECT

public:
    static constexpr double twipsPerPixel = 15.0;

    explicit PreviewPicture(QWidget *parent = nullptr);

    /// Everything drawn since the last Cls.
    const QList<DrawCommand> &commands() const { return m_commands; }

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
    void fitWidget();

    QList<DrawCommand> m_commands;
    double m_width = 12240;
    double m_height = 15840;
};
