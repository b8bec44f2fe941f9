#pragma once

#include "controls.h"
#include "form.h"

/// The background picture that fills the main window; every form centres on it.
class frmKDV : public Form
{
    Q_OBJECT
public:
    frmKDV();
    Image *imgKDVLarge;
    Image *imgKDV;

    /// The picture the background shows (drawn, not loaded from a file).
    static QPixmap picture(const QSize &size);

protected:
    void Form_Load() override;
};
