#include "act1reportform.h"

#include "builder.h"
#include "currentbill.h"
#include "dialogs.h"
#include "publicvariables.h"
#include "reportframe.h"

namespace {

/// How often a run repaints its progress boxes, in milliseconds: their texts follow every
/// bill, but a paint per bill would cost more than drawing it.
constexpr qint64 RepaintMilliseconds = 50;

/// An integrity error met by the run: the message is shown and the pages ended.
struct IntegrityStop
{
};

} // namespace

Act1ReportForm::Act1ReportForm(const QString &caption, const report::Family &family, double controlWidth, bool tips)
    : m_family(family)
{
    setCaption(caption);
    cmdPrintPreview =
        make<CommandButton>(this, "cmdPrintPreview").caption(u"Pre&view").tip(u"Print Report").at(240, 840, 1140, 390);
    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"&Print").at(1680, 840, 1140, 390);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(3120, 840, 1140, 390);
    setDefaultButton(cmdPrintPreview);
    setCancelButton(cmdExit);

    // The progress boxes. Only a run writes into them: they carry no typing limit,
    // which would cut a longer name the run shows.
    lblControl = make<Label>(this, "lblControl").caption(u"Control #:").right().hidden().at(1440, 1800, 735, 255);
    txtControl = make<TextBox>(this, "txtControl").bold().disabled().hidden().at(2280, 1800, controlWidth, 285);
    lblMap = make<Label>(this, "lblMap").caption(u"Map #:").hidden().at(720, 2160, 615, 255);
    txtMap = make<TextBox>(this, "txtMap").bold().disabled().hidden().at(1320, 2160, 2535, 285);
    lblName = make<Label>(this, "lblName").caption(u"Name:").right().hidden().at(240, 2520, 495, 255);
    txtName = make<TextBox>(this, "txtName").bold().disabled().hidden().at(840, 2520, 3255, 285);
    if (tips) {
        txtControl->setToolTip(QStringLiteral("Enter Control #"));
        txtMap->setToolTip(QStringLiteral("Enter Map #"));
        txtName->setToolTip(QStringLiteral("Enter Name"));
    }

    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdPrintPreview->Click = [this] { cmdPrintPreview_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void Act1ReportForm::Form_Load()
{
    setWidth(4800);
    setHeight(3690);
    centreOnBackground();
}

void Act1ReportForm::cmdExit_Click()
{
    Unload();
}

void Act1ReportForm::cmdPrint_Click()
{
    try {
        report::ReportRun::print(*this, m_family, PageOrientation::Portrait,
                                 [&](report::ReportRun &run) { runReport(run); });
    } catch (const IntegrityStop &) {
        // The pages drawn so far are printed; the caller (the preview's Print) goes on.
        Unload();
    }
}

void Act1ReportForm::cmdPrintPreview_Click()
{
    try {
        report::ReportRun::preview(*this, m_family, PageOrientation::Landscape,
                                   [&](report::ReportRun &run) { runReport(run); });
    } catch (const IntegrityStop &) {
        // The preview keeps what was drawn.
        Unload();
    }
}

void Act1ReportForm::runReport(report::ReportRun &run)
{
    Refresh();
    for (QWidget *w :
         {static_cast<QWidget *>(lblControl), static_cast<QWidget *>(txtControl), static_cast<QWidget *>(lblMap),
          static_cast<QWidget *>(txtMap), static_cast<QWidget *>(lblName), static_cast<QWidget *>(txtName)})
        w->show();
    Refresh();

    m_sinceRepaint.invalidate();
    QString control, map, name;
    const report::DrawEnd end = drawReport(run, [&](const QString &c, const QString &m, const QString &n) {
        control = c;
        map = m;
        name = n;
        const bool repaint = !m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() >= RepaintMilliseconds;
        showProgress(c, m, n, repaint);
        if (repaint)
            m_sinceRepaint.start();
    });
    if (m_sinceRepaint.isValid())
        showProgress(control, map, name, true);
    if (end == report::DrawEnd::Ok)
        return;
    MsgBox(data::integrityMessage(end), mb::Critical, QString::fromLatin1(data::IntegrityErrorTitle));
    run.endPage();
    run.endDocument();
    throw IntegrityStop{};
}

void Act1ReportForm::showProgress(const QString &control, const QString &map, const QString &name, bool repaint)
{
    txtControl->setText(control);
    txtMap->setText(map);
    txtName->setText(name);
    if (repaint) {
        txtControl->repaint();
        txtMap->repaint();
        txtName->repaint();
    }
}
