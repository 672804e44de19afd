/*
 * Draws a list of recorded items again with a plain QPainter, in list order, in one pass. Two
 * lambdas share the loop's state: `fontOf` builds each distinct font once and keeps it with its
 * ascent in a local hash that lives for one call, and `usePen` turns a recorded pen into a QPen.
 * Each item kind maps to one QPainter call. Page breaks and images come from the caller, through
 * `newPage` and `image`.
 */
#include "BareReplay.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace quelvo::bench {

void replay(QPainter& painter, const QList<RecordedItem>& items, const QImage& image,
            const std::function<void()>& newPage)
{
    // Fonts are cached per call and keyed by face, pixel size, bold, italic and underline, so a
    // run of items in one style builds its QFont and QFontMetricsF only once.
    QHash<QString, std::pair<QFont, qreal>> fonts;
    // The returned reference points into the hash, so each case uses it before the next item can
    // insert and move the entries.
    auto fontOf = [&](const RecordedItem& item) -> const std::pair<QFont, qreal>& {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(item.font.face)
                                .arg(item.pixelSize)
                                .arg(item.font.bold)
                                .arg(item.font.italic)
                                .arg(item.font.underline);
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            QFont font(item.font.face);
            // A recorded size below 1 is drawn at 1 pixel, because QFont does not accept a pixel
            // size of 0 or less.
            font.setPixelSize(std::max(1, item.pixelSize));
            font.setBold(item.font.bold);
            font.setItalic(item.font.italic);
            font.setUnderline(item.font.underline);
            // The ascent is stored with the font because recorded text is placed by its top edge,
            // while drawText takes a baseline.
            it = fonts.insert(key, {font, QFontMetricsF(font).ascent()});
        }
        return it.value();
    };
    auto usePen = [&](const RecordedItem& item) {
        // A pen width of 0 or less is drawn as 1, with round caps and joins whatever the recording
        // held.
        painter.setPen(QPen(item.pen.color, std::max(1, item.pen.width), item.pen.style, Qt::RoundCap, Qt::RoundJoin));
    };
    for (const RecordedItem& item : items) {
        switch (item.kind) {
        case RecordedItem::Kind::Text: {
            const auto& [font, ascent] = fontOf(item);
            painter.setFont(font);
            painter.setPen(item.font.color);
            // Example: an item at y1 = 100 in a font whose ascent is 12 is drawn on the baseline y
            // = 112.
            painter.drawText(QPointF(item.x1, item.y1 + ascent), item.text);
            break;
        }
        case RecordedItem::Kind::RotatedText: {
            const auto& [font, ascent] = fontOf(item);
            painter.setFont(font);
            painter.setPen(item.font.color);
            painter.save();
            // The origin moves to the item's corner before the rotation, so the text turns about
            // that point; at -90 degrees it runs upward from (x1, y1).
            painter.translate(item.x1, item.y1);
            painter.rotate(-90);
            painter.drawText(QPointF(0, ascent), item.text);
            painter.restore();
            break;
        }
        case RecordedItem::Kind::Line:
            usePen(item);
            painter.drawLine(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2));
            break;
        case RecordedItem::Kind::Rect:
            usePen(item);
            painter.setBrush(QBrush(item.brush.color, item.brush.style));
            painter.drawRect(QRectF(item.rect()));
            // The brush goes back to none after each filled shape, so a fill set here does not
            // carry over into later items.
            painter.setBrush(Qt::NoBrush);
            break;
        case RecordedItem::Kind::RoundedRect:
            usePen(item);
            painter.setBrush(QBrush(item.brush.color, item.brush.style));
            painter.drawRoundedRect(QRectF(item.rect()), item.radius, item.radius);
            painter.setBrush(Qt::NoBrush);
            break;
        case RecordedItem::Kind::Ellipse:
            usePen(item);
            painter.setBrush(QBrush(item.brush.color, item.brush.style));
            painter.drawEllipse(QRectF(item.rect()));
            painter.setBrush(Qt::NoBrush);
            break;
        case RecordedItem::Kind::Arc:
            usePen(item);
            // QPainter takes arc angles in sixteenths of a degree; for example, a 90-degree span
            // becomes 1440.
            painter.drawArc(QRectF(item.rect()), qRound(item.startDegrees * 16), qRound(item.spanDegrees * 16));
            break;
        case RecordedItem::Kind::Image:
            // With no image given, image items draw nothing.
            if (!image.isNull())
                painter.drawImage(QRectF(item.rect()), image);
            break;
        case RecordedItem::Kind::NewPage:
            // Without a callback, page breaks are skipped and every page is drawn over the same
            // surface.
            if (newPage)
                newPage();
            break;
        }
    }
}

} // namespace quelvo::bench
