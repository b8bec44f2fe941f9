/*
 * Runs the shared part of the distribution windows over one array of controls per body. nameBodies
 * needs m_bodies already built, because it copies the pointers out of it and connects the ticks.
 * loadSetup then shows the offered bodies, and each tick's handler ends in tickChanged.
 */
#include "bodiesform.h"

#include "dialogs.h"
#include "formcolours.h"
#include "publicvariables.h"

using data::TaxingBody;

DistributionBodiesForm::DistributionBodiesForm(data::BillKind kind, const QString &title) : m_kind(kind), m_title(title)
{
    setCaption(title);
}

// The positions follow TaxingBody, since controls() indexes the array with the enum's value:
// County must be slot 0, Municipality 1 and School 2.
void DistributionBodiesForm::nameBodies()
{
    chkCounty = m_bodies[0].chk;
    chkTwp = m_bodies[1].chk;
    chkSchool = m_bodies[2].chk;
    fraCounty = m_bodies[0].fra;
    fraTwp = m_bodies[1].fra;
    fraSchool = m_bodies[2].fra;
    txtCPrevDisbDate = m_bodies[0].lastDate;
    txtCPrevDisbNum = m_bodies[0].lastNumber;
    txtTPrevDisbDate = m_bodies[1].lastDate;
    txtTPrevDisbNum = m_bodies[1].lastNumber;
    txtSPrevDisbDate = m_bodies[2].lastDate;
    txtSPrevDisbNum = m_bodies[2].lastNumber;
    chkCounty->Click = [this] { chkCounty_Click(); };
    chkTwp->Click = [this] { chkTwp_Click(); };
    chkSchool->Click = [this] { chkSchool_Click(); };
}

void DistributionBodiesForm::loadSetup()
{
    m_setup = distribution::loadSetup(CurrentDistrict, m_kind);
    // The message does not end the load; the loop below still shows or hides each body.
    if (!m_setup.missing.isEmpty())
        MsgBox(m_setup.missing, mb::Critical, m_title);
    for (TaxingBody body : distribution::Bodies) {
        const BodyControls &b = controls(body);
        const bool offered = m_setup.isOffered(body);
        for (QWidget *w : {static_cast<QWidget *>(b.fra), static_cast<QWidget *>(b.chk)}) {
            w->setVisible(offered);
            w->setEnabled(offered);
        }
    }
}

void DistributionBodiesForm::paintFrames(const QColor &colour)
{
    for (const BodyControls &b : m_bodies)
        windows::paintBack(b.fra, colour);
    for (Label *l : m_labels)
        windows::paintBack(l, colour);
}

void DistributionBodiesForm::tickChanged(TaxingBody body)
{
    // Qt passes a parent's disabled state to its children, so this one call also locks or frees
    // the boxes inside the frame.
    controls(body).fra->setEnabled(controls(body).chk->Value() == 1);
}

void DistributionBodiesForm::chkCounty_Click()
{
    tickChanged(TaxingBody::County);
}
void DistributionBodiesForm::chkTwp_Click()
{
    tickChanged(TaxingBody::Municipality);
}
void DistributionBodiesForm::chkSchool_Click()
{
    tickChanged(TaxingBody::School);
}
