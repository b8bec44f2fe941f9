#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <initializer_list>

namespace transfer {

/// The per-capita windows' back colour: light cyan (red 192, green 255, blue 255).
inline const QColor PerCapitaBack(192, 255, 255);

/// Paints each widget's own background in a colour (its children keep theirs).
inline void paintBack(std::initializer_list<QWidget *> widgets, const QColor &colour)
{
    for (QWidget *w : widgets) {
        if (!w)
            continue;
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

} // namespace transfer
