#pragma once

// The windows' back colours and their painting.

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <initializer_list>

namespace windows {

/// The per-capita windows' back colour: light cyan (red 192, green 255, blue 255).
inline const QColor PerCapitaBack(192, 255, 255);

/// The standard back colour of windows and frames, as the desktop's palette gives it.
inline QColor standardBack()
{
    return QGuiApplication::palette().color(QPalette::Window);
}

/// Paints the widget's own background in a colour (its children keep theirs).
inline void paintBack(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

/// Paints each widget's own background in a colour; null widgets are passed over.
inline void paintBack(std::initializer_list<QWidget *> widgets, const QColor &colour)
{
    for (QWidget *w : widgets)
        if (w)
            paintBack(w, colour);
}

} // namespace windows
