/*
 * Finds a logo bitmap and draws it at its physical size. Lookups match names without case, first
 * in the home folder and then in its "Logotipos" folder. logoFile prefers the company file and
 * falls back to the practice file. The drawn rectangle comes from logoRect, which scales pixels by
 * dpi / 600 and then adds the adjustment.
 */
#include "printing/PrintLogo.h"

#include "printing/PageGeometry.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintMath.h"

#include <QDir>
#include <QFileInfo>

namespace quelvo {

QString PrintLogo::findNoCase(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    // Directories are listed as well as files, so the same search finds the "Logotipos" folder.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString PrintLogo::practiceLogoFile(const QString& home)
{
    const QString file = findNoCase(home, QStringLiteral("Logo.bmp"));
    // The match may be a directory; only a regular file counts.
    return QFileInfo(file).isFile() ? file : QString();
}

QString PrintLogo::logoFile(const QString& home, const QString& companyKey)
{
    const QString key = companyKey.trimmed();
    // The key names a file inside the folder, never a path.
    if (!key.isEmpty() && !key.contains(QLatin1Char('/')) && !key.contains(QLatin1Char('\\')) &&
        !key.contains(QStringLiteral(".."))) {
        const QString folder = findNoCase(home, QStringLiteral("Logotipos"));
        const QString company = findNoCase(folder, key + QStringLiteral(".bmp"));
        if (QFileInfo(company).isFile())
            return company;
    }
    return practiceLogoFile(home);
}

QRect PrintLogo::logoRect(const PageGeometry& g, QSize imageSize, int x, int y, const LogoAdjustment& adjustment)
{
    // A bitmap 300 pixels wide on a 300-dpi printer gives round(300 × 300 / 600) = 150 pixels. The
    // 64-bit product keeps large images from overflowing.
    const int width = divRound(static_cast<std::int64_t>(imageSize.width()) * g.dpiX(), kReferenceDpi);
    const int height = divRound(static_cast<std::int64_t>(imageSize.height()) * g.dpiY(), kReferenceDpi);
    // With heighten 3 and v = 24, the extra height is 72 / 2 = 36 pixels.
    return QRect(x, y, width + adjustment.widen * g.u(), height + divRound(adjustment.heighten * g.v(), 2));
}

void PrintLogo::draw(PageGeometry& g, const QImage& image, const QList<int>& xs, int y,
                     const LogoAdjustment& adjustment)
{
    if (image.isNull())
        return;
    for (int x : xs) {
        const QRect r = logoRect(g, image.size(), x, y, adjustment);
        // The size does not depend on x, so an empty size at one x means no later copy could draw
        // either.
        if (r.width() <= 0 || r.height() <= 0)
            return;
        g.canvas().drawImage(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), image);
    }
}

bool PrintLogo::drawInCopies(PageGeometry& g, const QString& file, const LogoAdjustment& adjustment)
{
    if (file.isEmpty())
        return false;
    const QImage image(file);
    if (image.isNull())
        return false;
    // These are the left frame edges of the two copies, and y = 0 is the top of the page.
    draw(g, image, {5 * g.u(), g.half() + 7 * g.u()}, 0, adjustment);
    return true;
}

} // namespace quelvo
