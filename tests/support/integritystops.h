#pragma once

// A report window's runs that stop at a bill whose history is missing: the integrity
// message, the window closed, the pages drawn so far ended as the document.

#include "scripteddialogs.h"
#include "form.h"
#include "frmPrintPreview.h"
#include "recordingsurface.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <gtest/gtest.h>

namespace test {

/// The window's print run: one message, critical, titled "Database Integrity Error",
/// beginning with start; the window closed; the document ended once, not dropped.
template <class Window>
void expectPrintStops(ScriptedDialogs &dialogs, const RecordingSurface &printer, const QString &start)
{
    auto &w = instance<Window>();
    w.Show();
    dialogs.answer(mb::OK);
    w.cmdPrint_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(start)) << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Database Integrity Error"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    EXPECT_FALSE(w.isLoaded());
    EXPECT_EQ(printer.endDocCount(), 1);
    EXPECT_EQ(printer.killDocCount(), 0);
}

/// A per-capita window over a bill whose snapshot is missing: the preview and then the
/// print each stop, the preview in its own words ("...incomplete adjustment change
/// transaction..."), and close the window.
template <class Window> void expectMissingSnapshotStops(ScriptedDialogs &dialogs)
{
    for (bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "preview" : "print");
        auto &w = instance<Window>();
        w.Show();
        dialogs.clear();
        dialogs.answer(mb::OK);
        if (preview)
            w.cmdPrintPreview_Click();
        else
            w.cmdPrint_Click();
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_TRUE(dialogs.shown()[0].text.startsWith(
            preview ? QStringLiteral("The system has detected an incomplete adjustment change transaction")
                    : QStringLiteral("The system has detected an incomplete adjustment transaction")));
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Database Integrity Error"));
        EXPECT_FALSE(w.isLoaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    instance<frmPrintPreview>().Unload();
}

} // namespace test
