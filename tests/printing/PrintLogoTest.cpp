/*
 * Checks how the logo file for printing is chosen and how it is drawn into both copies of a page.
 * lookup fills a temporary home directory with just the listed bitmaps and compares what logoFile
 * returns for a company key. A logo under Logotipos named by the key wins, Logo.bmp is the
 * fallback, names match regardless of case, and an empty string comes back when neither file
 * exists. drawnInBothCopies draws the file logoFile finds through a landscape geometry and reads
 * the image items back from the recording canvas.
 */
#include "printing/PrintLogo.h"
#include "printing/PageGeometry.h"
#include "printing/RecordingCanvas.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;

namespace {

// Creates the parent directory, then writes a solid-colour BMP. QVERIFY only returns from this
// helper, so after a failed save the test is marked failed but the caller keeps going.
void writeBitmap(const QString& path, QSize size)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QVERIFY(image.save(path, "BMP"));
}

} // namespace

class PrintLogoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookup_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("companyKey");
        QTest::addColumn<QString>("expected");
        const QStringList both = {QStringLiteral("Logotipos/12.bmp"), QStringLiteral("Logo.bmp")};
        QTest::newRow("company logo") << both << QStringLiteral("12") << QStringLiteral("Logotipos/12.bmp");
        QTest::newRow("other company: practice logo") << both << QStringLiteral("13") << QStringLiteral("Logo.bmp");
        QTest::newRow("no company key") << both << QString() << QStringLiteral("Logo.bmp");
        QTest::newRow("names without case")
            << QStringList{QStringLiteral("LOGOTIPOS/12.BMP"), QStringLiteral("logo.BMP")} << QStringLiteral("12")
            << QStringLiteral("LOGOTIPOS/12.BMP");
        QTest::newRow("practice logo without case")
            << QStringList{QStringLiteral("LOGOTIPOS/12.BMP"), QStringLiteral("logo.BMP")} << QStringLiteral("7")
            << QStringLiteral("logo.BMP");
        QTest::newRow("company logo only")
            << QStringList{QStringLiteral("Logotipos/12.bmp")} << QStringLiteral("13") << QString();
        QTest::newRow("none") << QStringList{} << QStringLiteral("12") << QString();
        // Logotipos/../Logo.bmp would also name the practice file; the expected result is the
        // plain Logo.bmp path.
        QTest::newRow("key is not a path") << both << QStringLiteral("../Logo") << QStringLiteral("Logo.bmp");
    }
    void lookup()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, companyKey);
        QFETCH(QString, expected);
        QTemporaryDir home;
        for (const QString& f : files)
            writeBitmap(home.filePath(f), QSize(4, 4));
        const QString found = PrintLogo::logoFile(home.path(), companyKey);
        // An empty expected value means no file, so logoFile must return an empty string.
        QCOMPARE(found, expected.isEmpty() ? QString() : home.filePath(expected));
    }

    void drawnInBothCopies_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("size");
        // Own size (pixels of a 600-dpi page), widened by 2u, heightened by round(3v / 2).
        QTest::newRow("600 dpi") << 600 << QSize(240 + 2 * 24, 120 + 36);
        QTest::newRow("300 dpi") << 300 << QSize(120 + 2 * 12, 60 + 18);
    }
    void drawnInBothCopies()
    {
        QFETCH(int, dpi);
        QFETCH(QSize, size);
        QTemporaryDir home;
        writeBitmap(home.filePath(QStringLiteral("Logo.bmp")), QSize(240, 120));

        RecordingCanvas canvas(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
        canvas.setOrientation(QPageLayout::Landscape);
        PageGeometry g(canvas, -1);
        QVERIFY(PrintLogo::drawInCopies(g, PrintLogo::logoFile(home.path(), QStringLiteral("12")), {2, 3}));

        const QList<RecordedItem> images = canvas.itemsOfKind(RecordedItem::Kind::Image);
        QCOMPARE(images.size(), 2);
        // The left image starts at 5u and the right one at half + 7u, both at the top edge.
        QCOMPARE(images[0].rect(), QRect(QPoint(5 * g.u(), 0), size));
        QCOMPARE(images[1].rect(), QRect(QPoint(g.half() + 7 * g.u(), 0), size));
        // The recorded image keeps its source size of 240 × 120 whatever rectangle it is drawn
        // into.
        QCOMPARE(images[0].imageSize, QSize(240, 120));

        // An empty path draws nothing and returns false, so only the two earlier images remain.
        QVERIFY(!PrintLogo::drawInCopies(g, QString(), {}));
        QCOMPARE(canvas.items().size(), 2);
    }
};

QTEST_MAIN(PrintLogoTest)
#include "PrintLogoTest.moc"
