#include "databasefiledialog.h"

#include "publicvariables.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

/// A check box whose long caption wraps beside the box.
class WrappingCheckBox : public CheckBox
{
public:
    using CheckBox::CheckBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        style()->drawControl(QStyle::CE_CheckBox, &opt, &p, this);
        const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
        const QRect textArea = rect().adjusted(box.right() + 6, 0, 0, 0);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    }
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace

DatabaseFileDialog::DatabaseFileDialog(const Texts &texts) : Form(Placement::TopLevel)
{
    setCaption(texts.caption);

    fraCurrentDatabaseInfo = new Frame(QStringLiteral("Current Database Information"), this);
    place(fraCurrentDatabaseInfo, 120, 120, 6375, 2535);
    imgBackup = new Image(fraCurrentDatabaseInfo);
    imgBackup->setBorderStyle(true);
    imgBackup->setStretch(true);
    imgBackup->setPicture(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48));
    place(imgBackup, 240, 360, 735, 735);
    m_explanation = new Label(texts.explanation, fraCurrentDatabaseInfo);
    m_explanation->setAlignment(Qt::AlignCenter);
    m_explanation->setWordWrap(true);
    place(m_explanation, 1080, 300, 5160, 855);
    lblFileName = new Label(QStringLiteral("File Name:"), fraCurrentDatabaseInfo);
    place(lblFileName, 240, 1320, 975, 255);
    lblFileName1 = new Label(QString(), fraCurrentDatabaseInfo);
    place(lblFileName1, 1320, 1320, 4920, 255);
    lblLocation = new Label(QStringLiteral("Location:"), fraCurrentDatabaseInfo);
    place(lblLocation, 240, 1800, 975, 255);
    lblLocation1 = new Label(QString(), fraCurrentDatabaseInfo);
    lblLocation1->setWordWrap(true);
    lblLocation1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(lblLocation1, 1320, 1800, 4920, 615);
    lblMessage = new Label(QString(), fraCurrentDatabaseInfo);
    lblMessage->setBorderStyle(true);
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    QFont waitFont = lblMessage->font();
    waitFont.setPointSizeF(13.5);
    waitFont.setBold(true);
    lblMessage->setFont(waitFont);
    lblMessage->setVisible(false);
    place(lblMessage, 1200, 1200, 5040, 1215);

    m_lowerFrame = new Frame(texts.lowerFrame, this);
    place(m_lowerFrame, 120, 2760, 6375, 2175);
    Label3 = new Label(QStringLiteral("File Name:"), m_lowerFrame);
    place(Label3, 240, 420, 975, 255);
    txtFileName = new TextBox(m_lowerFrame);
    place(txtFileName, 1320, 360, 4920, 315);
    Label2 = new Label(QStringLiteral("Location:"), m_lowerFrame);
    place(Label2, 240, 840, 975, 255);
    txtFileLocation = new TextBox(m_lowerFrame);
    txtFileLocation->setLocked(true);
    QPalette grey = txtFileLocation->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    txtFileLocation->setPalette(grey);
    place(txtFileLocation, 1320, 780, 4920, 315);
    chkDesktop = new WrappingCheckBox(texts.desktop, m_lowerFrame);
    place(chkDesktop, 240, 1260, 6000, 735);

    m_action = new CommandButton(texts.action, this);
    place(m_action, 1560, 5100, 1455, 435);
    cmdCancel = new CommandButton(QStringLiteral("&Cancel"), this);
    place(cmdCancel, 3600, 5100, 1455, 435);
}

void DatabaseFileDialog::loadDatabaseInfo()
{
    setWidth(6625);
    setHeight(5800);
    centreOnBackground();
    m_district = CurrentDistrict.district;
    m_database = utilities::mainDatabaseFile();
    lblLocation1->setCaption(m_database.folder);
    lblFileName1->setCaption(m_database.name);
}

void DatabaseFileDialog::showWait(const QString &text)
{
    lblMessage->setCaption(text);
    lblMessage->setVisible(true);
    lblMessage->raise();
    lblMessage->repaint();
}

void DatabaseFileDialog::unloadOtherForms()
{
    const QString self = QString::fromLatin1(metaObject()->className());
    for (Form *form : Form::loadedForms()) {
        const QString name = QString::fromLatin1(form->metaObject()->className());
        if (name != u"frmParvolen" && name != u"frmKDV" && name != self)
            form->Unload();
    }
}
