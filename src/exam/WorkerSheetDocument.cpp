/*
 * Draws the worker sheet on one portrait page from data read beforehand. draw first fixes the
 * shared geometry in members: the frame's ends 3.9 inches either side of the page centre, the text
 * start a tenth of an inch inside, and the column gap. It then runs the steps in a fixed order:
 * frame, identification, vitals, worker details, rules and footer. The vitals must come before the
 * worker details, because the details' right limit reads the vitals' band that drawVitals records.
 */
#include "exam/WorkerSheetDocument.h"

#include "exam/DocumentFit.h"
#include "exam/PortraitLayout.h"
#include "exam/WorkerDetailsBlock.h"
#include "printing/FontKeeper.h"
#include "printing/FontSection.h"
#include "printing/PageGeometry.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintFonts.h"
#include "printing/PrintMath.h"
#include "printing/PrintTexts.h"

namespace quelvo {

namespace {

constexpr int kSmallestNameSize = 6;

} // namespace

WorkerSheetDocument::WorkerSheetDocument(WorkerSheetData data, Session session)
    : m_data(std::move(data)), m_session(std::move(session))
{
}

QString WorkerSheetDocument::practiceName(const Session& session)
{
    const QString firm = session.L_CoordenadorFirma.trimmed();
    return firm.isEmpty() ? kNoPractice : firm.toUpper();
}

QString WorkerSheetDocument::recordNumber(const SheetWorker& worker)
{
    return worker.recordNumber.trimmed().isEmpty() ? worker.nomeId : worker.recordNumber.trimmed();
}

Status WorkerSheetDocument::draw(PrintCanvas& canvas)
{
    PageGeometry g(canvas);
    m_e = PortraitLayout::edge(g);
    // w is half the frame's width: at 600 dpi, 600 * 3.9 = 2340 px, so the frame spans 4680 px
    // centred on the page.
    const int w = roundHalfEven(g.dpiX() * 3.9);
    m_left = g.half() - w;
    m_right = g.half() + w;
    // Text starts a tenth of an inch inside the frame: divRound(600, 10) = 60 px at 600 dpi.
    m_x0 = m_left + divRound(g.dpiX(), 10);
    m_gap = PortraitLayout::px(g, 12);
    canvas.setFontFace(PrintFonts::kArial);

    drawFrame(g);
    drawIdentification(g);
    // Must run before drawWorker, whose rightLimit reads m_vitalsTop, m_vitalsBottom and
    // m_vitalsLeft, set only here.
    drawVitals(g);
    drawWorker(g);
    drawRules(g);
    drawFooter(g);
    // Leaves the canvas at size 10 and plain style once every step is drawn.
    canvas.setFontSize(10);
    canvas.setPlainStyle();
    return {};
}

void WorkerSheetDocument::drawFrame(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int u = g.u();
    const int v = g.v();
    canvas.setPenWidth(g.framePenWidth());
    // The frame runs from 13v down to the page height. The rules below split its top band into the
    // company, exam, date and record boxes, and its left band into the risk and agent columns.
    canvas.drawRect(m_left, 13 * v, m_right, g.pageHeight());
    {
        const FontKeeper practice(canvas);
        canvas.setFontSize(16);
        // The practice name is centred one line below the page top, shrunk down to size 6 at
        // smallest so it fits the frame's width.
        g.setY(g.line());
        canvas.drawTextCentred(
            g.half(), g.y(),
            DocumentFit::fitName(canvas, practiceName(m_session), m_right - m_left, kSmallestNameSize));
    }

    canvas.drawLine(m_right - 25 * u, 13 * v, m_right - 25 * u, 24 * v);
    canvas.drawLine(m_right - 51 * u, 13 * v, m_right - 51 * u, 24 * v);
    canvas.drawLine(m_e + 73 * u, 13 * v, m_e + 73 * u, 67 * v);
    canvas.drawLine(m_x0 + 20 * u, 32 * v, m_x0 + 20 * u, 67 * v);
    canvas.drawLine(m_e + 73 * u, 24 * v, m_right, 24 * v);
    // The photo's box.
    canvas.drawRect(m_right - 24 * u, 25 * v, m_right - 2 * u, 56 * v);
}

void WorkerSheetDocument::drawIdentification(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int u = g.u();
    const int v = g.v();
    const int e = m_e;
    const int dateX = m_right - 50 * u;

    canvas.setFontSize(6);
    canvas.drawText(m_x0, 14 * v, QStringLiteral("Empresa"));
    canvas.drawText(e + 74 * u, 14 * v, QStringLiteral("Exame"));
    canvas.drawText(dateX, 14 * v, QStringLiteral("Data"));
    canvas.drawText(m_right - 23 * u, 14 * v, QStringLiteral("Prontuário:  "));
    // labelBottom is the y below the size-6 labels; the size-20 record number is placed at 16v, or
    // at this y when the labels reach further down.
    const int labelBottom = 14 * v + canvas.textHeight();

    canvas.setFontSize(8);
    canvas.drawText(m_x0, 33 * v, QStringLiteral("RISCO"));
    canvas.drawText(m_x0 + 22 * u, 33 * v, QStringLiteral("AGENTE"));

    canvas.setFontSize(12);
    {
        const FontKeeper company(canvas);
        canvas.drawText(
            m_x0, 17 * v,
            DocumentFit::fitName(canvas, m_data.job.companyName, e + 73 * u - m_gap - m_x0, kSmallestNameSize));
    }
    canvas.drawText(dateX, 17 * v,
                    DocumentFit::cut(canvas, PrintTexts::shortDate(m_data.today), m_right - 25 * u - m_gap - dateX));

    {
        // The record number in its box, below its label.
        const FontKeeper number(canvas);
        canvas.setFontSize(20);
        const int right = m_right - 3 * u;
        const QString text = DocumentFit::fitName(canvas, recordNumber(m_data.worker),
                                                  right - (m_right - 25 * u + m_gap), kSmallestNameSize);
        canvas.drawTextRight(right, qMax(16 * v, labelBottom), text);
    }

    {
        // The name, up to the photo's box.
        const FontKeeper name(canvas);
        const QString text = m_data.worker.name;
        // Long names get a smaller size before fitting: 47 or more characters take size 9, and 39
        // to 46 take size 10; shorter names keep the current size.
        if (text.size() > 46)
            canvas.setFontSize(9);
        else if (text.size() > 38)
            canvas.setFontSize(10);
        const int x = e + 75 * u;
        canvas.drawText(x, 25 * v, DocumentFit::fitName(canvas, text, m_right - 24 * u - m_gap - x, kSmallestNameSize));
    }

    canvas.setFontSize(8);
    // Values start three columns in and are cut at the company column's rule, less the gap.
    const int valueX = m_x0 + 3 * g.col();
    const int end = e + 73 * u - m_gap;
    g.setY(23 * v);
    canvas.drawText(m_x0, g.y(), QStringLiteral("SETOR:"));
    if (!m_data.job.sector.isEmpty())
        canvas.drawText(valueX, g.y(), DocumentFit::cut(canvas, m_data.job.sector, end - valueX));
    g.advance(5);
    canvas.drawText(m_x0, g.y(), QStringLiteral("FUNÇÃO:"));
    if (!m_data.job.function.isEmpty())
        canvas.drawText(valueX, g.y(), DocumentFit::cut(canvas, m_data.job.function, end - valueX));
}

void WorkerSheetDocument::drawVitals(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int col = g.col();
    canvas.setFontSize(8);
    // label right-aligns each caption as if it had a trailing space: x is end less the width of
    // the sample, so "Altura:" stops one space short of end. Each call pulls m_vitalsLeft to the
    // leftmost label start.
    auto label = [&](int end, const QString& sample, const QString& text, int y) {
        const int x = end - canvas.textWidth(sample);
        canvas.drawText(x, y, text);
        m_vitalsLeft = qMin(m_vitalsLeft, x);
    };
    // Starts at the frame's right end, so the qMin in label can only move it left.
    m_vitalsLeft = m_right;
    // The vitals sit one line below 57v, just under the photo box that ends at 56v.
    g.setY(57 * g.v() + g.line());
    m_vitalsTop = g.y();
    label(m_right - 5 * col, QStringLiteral("Altura: "), QStringLiteral("Altura:"), g.y());
    label(m_right - col, QStringLiteral("Peso: "), QStringLiteral("Peso:"), g.y());
    g.advance(10);
    label(m_right - 5 * col, QStringLiteral("PA: "), QStringLiteral("PA:"), g.y());
    label(m_right - col, QStringLiteral("Pulso: "), QStringLiteral("Pulso:"), g.y());
    // The band from m_vitalsTop to one full line below the second row is where the details must
    // not reach the labels.
    m_vitalsBottom = g.y() + g.line();
}

void WorkerSheetDocument::drawWorker(PageGeometry& g)
{
    const int u = g.u();
    const int v = g.v();
    WorkerDetailsBlock::Layout layout;
    layout.origin = m_e;
    layout.top = 31 * v;
    layout.firstRow = WorkerDetailsBlock::FirstRow::WorkCardFirst;
    layout.phoneUnits = 140;
    layout.gap = m_gap;
    const int boxLeft = m_right - 24 * u;
    // For a row from top to bottom, the limit is the frame's right end. It narrows to the photo
    // box's left when the row overlaps 25v..56v, and further to the leftmost vitals label when it
    // overlaps the vitals band. A row from 50v to 54v hits only the photo box, so it stops at
    // m_right - 24u.
    layout.rightLimit = [=, this](int top, int bottom) {
        int limit = m_right;
        if (top < 56 * v && bottom > 25 * v)
            limit = boxLeft;
        if (top < m_vitalsBottom && bottom > m_vitalsTop)
            limit = qMin(limit, m_vitalsLeft);
        return limit;
    };
    WorkerDetailsBlock::draw(g, m_data.worker, layout);
}

void WorkerSheetDocument::drawRules(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const int u = g.u();
    const int v = g.v();
    canvas.setPenWidth(g.fineRuleWidth());
    // 41 rules every 5v, from 67v to 267v, cross the whole frame for the hand-written rows.
    for (int i = 0; i <= 40; ++i)
        canvas.drawLine(m_left, (67 + 5 * i) * v, m_right, (67 + 5 * i) * v);
    // Seven rules every 5v, from 32v to 62v, rule the left band under the risk and agent headings.
    for (int i = 0; i <= 6; ++i)
        canvas.drawLine(m_left, (32 + 5 * i) * v, m_e + 73 * u, (32 + 5 * i) * v);
    const int gridLeft = m_left + PortraitLayout::px(g, 12);
    const int gridRight = g.half() + 14 * u;
    // The grid box from 227v to 267v is split by three rules into four 10v rows, and by lines
    // every 14u from the frame's left edge into columns.
    canvas.drawRect(gridLeft, 227 * v, gridRight, 267 * v);
    for (const int y : {237, 247, 257})
        canvas.drawLine(gridLeft, y * v, gridRight, y * v);
    for (int k = 1; k <= 7; ++k)
        canvas.drawLine(m_left + 14 * u * k, 227 * v, m_left + 14 * u * k, 267 * v);
    // Puts the frame pen width back after the fine rules.
    canvas.setPenWidth(g.framePenWidth());
}

void WorkerSheetDocument::drawFooter(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int x = g.half() - 2 * g.u();
    // The signature is centred 2.5 inches right of the page centre; the place-and-date line starts
    // 2u left of the centre.
    const int centre = g.half() + roundHalfEven(g.dpiX() * 2.5);
    canvas.setFontSize(8);
    // The footer starts half an inch above the page height.
    g.setY(g.pageHeight() - divRound(g.dpiY(), 2));
    canvas.drawText(x, g.y(),
                    DocumentFit::cut(canvas, PrintTexts::placeAndDate(m_session, m_data.today), m_right - m_gap - x));
    g.advanceLines(1);
    canvas.drawTextCentred(centre, g.y(), kSignatureRule);
    g.advance(5);
    canvas.setFontSize(6);
    const QString signature = PrintTexts::physicianLine(m_session, PrintTexts::PhysicianStyle::WithOwnCrm);
    // The width is twice the distance from the centre to the frame's end less the gap, the widest
    // text that stays inside the frame when centred.
    canvas.drawTextCentred(centre, g.y(), DocumentFit::cut(canvas, signature, 2 * (m_right - m_gap - centre)));
}

} // namespace quelvo
