// The memory of the preview: the real-estate left-for-collection report previewed
// through its window over demo databases of about 100, 1,000 and 3,000 pages (no bill
// paid), beside the same pages recorded straight by Qt: the report's own drawing on a
// surface that paints every call on a QPicture of its page. Memory is the growth of the
// resident set from before the run to its peak. Then the time from the preview's End
// key to its last page painted, beside the preview run itself (the report drawn once).
//
//   bench_preview [--pages N (one size only)]

#include "benchdb.h"
#include "collection.h"
#include "connection.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "districtcontext.h"
#include "frmPrintPreview.h"
#include "frmREPrintLeftForCollectionReport.h"
#include "painter_surface.h"
#include "previewpicture.h"
#include "publicvariables.h"
#include "session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::seconds;

/// A field of /proc/self/status ("VmRSS", "VmHWM") in megabytes.
double statusMegabytes(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

/// Measures the resident set's growth to its peak over a step.
class PeakGrowth
{
public:
    PeakGrowth()
    {
        malloc_trim(0);
        m_base = statusMegabytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    }
    double megabytes() const { return statusMegabytes("VmHWM") - m_base; }

private:
    double m_base = 0;
};

/// The bare side: pages one below the other as on the preview, every call painted at
/// once on a QPicture of the page last started.
class PictureSheets : public DrawingSurface
{
public:
    explicit PictureSheets(QSizeF page) : m_page(page) {}
    ~PictureSheets() override { finish(); }

    double ScaleWidth() const override { return m_width; }
    double ScaleHeight() const override { return m_height; }
    void setScaleWidth(double twips) override { m_width = twips; }
    void setScaleHeight(double twips) override { m_height = twips; }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    void finish()
    {
        if (m_painter.isActive())
            m_painter.end();
    }
    int pages() const { return int(m_pages.size()); }

protected:
    void drawCommand(const DrawCommand &command) override
    {
        const qsizetype page = qsizetype(std::lround(m_height / m_page.height())) - 1;
        while (qsizetype(m_pages.size()) <= page) {
            finish();
            m_pages.push_back(std::make_unique<QPicture>());
            m_painter.begin(m_pages.back().get());
            m_painter.translate(0, -double(m_pages.size() - 1) * m_page.height());
        }
        print::paintCommand(m_painter, command);
    }

private:
    QSizeF m_page;
    double m_width = 0, m_height = 0;
    std::vector<std::unique_ptr<QPicture>> m_pages;
    QPainter m_painter;
};

struct Measured
{
    int pages = 0;
    double previewMegabytes = 0, bareMegabytes = 0;
    double previewSeconds = 0, lastPageSeconds = 0;
};

Measured measure(int parcels)
{
    QTemporaryDir tmp;
    const QString path = bench::makeDemo(tmp, parcels);
    MainConnection.open(bench::connectionString(path));
    db::Connection &c = MainConnection;
    CurrentTaxYear =
        c.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1")).toString();
    LoadDistrictContext();
    ScriptedDialogs dialogs;
    Measured m;

    {
        PeakGrowth growth;
        const QSizeF page = paperTwips(Paper::Letter, PageOrientation::Portrait);
        PictureSheets sheets(page);
        const data::DistrictContext district = data::loadDistrictContext(c, CurrentTaxYear);
        collection::CollectionReader bills(c, district, data::BillKind::RealEstate);
        report::PageFrame frame(sheets,
                                report::familySetup(collection::CollectionFamily, PageOrientation::Portrait, true),
                                page, collection::CollectionFamily.previewWidthFactor);
        frame.beginDocument();
        collection::drawCollection(frame, bills.kind(), bills.heading(), bills);
        sheets.finish();
        m.bareMegabytes = growth.megabytes();
        m.pages = sheets.pages();
    }
    {
        auto &f = instance<frmREPrintLeftForCollectionReport>();
        f.Show();
        PeakGrowth growth;
        QElapsedTimer t;
        t.start();
        f.cmdPrintPreview_Click();
        m.previewSeconds = seconds(t);
        frmPrintPreview &p = instance<frmPrintPreview>();
        (void)p.picMain->grab(); // the first page shown
        t.restart();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QApplication::sendEvent(&p, &end);
        const QImage shown = p.picMain->grab().toImage(); // the last page painted
        m.lastPageSeconds = seconds(t);
        m.previewMegabytes = growth.megabytes();
        long long ink = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ink += qGray(shown.pixel(x, y)) < 128;
        std::printf("  after End the pages stand at %d px in a frame of %d px (%d px in all), %lld dark pixels shown\n",
                    p.picPreview->y(), p.picMain->height(), p.picPreview->height(), ink);
        if (p.pages() != m.pages)
            std::printf("  the preview has %d page(s), the bare pages %d\n", p.pages(), m.pages);
        p.cmdClose_Click();
        f.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MainConnection.close();
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int only = bench::intOption(args, "--pages", 0);
    // A small run first sets the parcels a page takes.
    const Measured probe = measure(400);
    const double parcelsPerPage = 400.0 / std::max(1, probe.pages);
    std::vector<int> sizes = only > 0 ? std::vector<int>{only} : std::vector<int>{100, 1000, 3000};
    for (const int target : sizes) {
        const Measured m = measure(int(std::lround(target * parcelsPerPage)));
        std::printf("left for collection preview: %d pages, drawn in %.2f s, %.1f KB a page (bare %.1f KB)\n", m.pages,
                    m.previewSeconds, m.previewMegabytes * 1024 / m.pages, m.bareMegabytes * 1024 / m.pages);
        const std::string name = "preview_collection_" + std::to_string(target);
        std::printf("%s_memory: program %.1f MB, bare %.1f MB, ratio %.2f\n", name.c_str(), m.previewMegabytes,
                    m.bareMegabytes, m.previewMegabytes / m.bareMegabytes);
        bench::ratioLine((name + "_last_page_vs_run").c_str(), m.lastPageSeconds, m.previewSeconds);
    }
    return 0;
}
