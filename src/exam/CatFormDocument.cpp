/*
 * Draws the work-accident communication form onto a print canvas from data read beforehand. draw()
 * computes a Geometry from the canvas's resolution and page size. It then draws, in order, the
 * frames, rotated section titles, heading, field labels, legends, signatures, notes, the company
 * and worker values, and the physician's part. drawLabels records where each numbered label and
 * its answer box ended in m_labels, and the value-drawing steps read that map through answerX and
 * afterLabel, so labels must be drawn before values. Section titles and the physician's lines take
 * positions from the screen texts when present, otherwise from built-in tables.
 */
#include "exam/CatFormDocument.h"

#include "exam/DocumentFit.h"
#include "printing/FontSection.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintFonts.h"
#include "printing/PrintLogo.h"
#include "printing/PrintMath.h"
#include "printing/PrintTexts.h"

#include <cmath>

namespace quelvo {

namespace {

// draw() sets this size first. kSmallestText and kSmallestCaption are the floors fitName may
// shrink values and captions to.
constexpr int kBaseSize = 8;
constexpr int kSmallestText = 6;
constexpr int kSmallestCaption = 5;

// Right bounds of boxes: units from the page's edge, or one of these.
constexpr int kToRight = 0;  // the frame's right edge
// boundOf turns this into the lower part's separator at the page's middle plus 35 units.
constexpr int kToLower = -1; // the lower part's separator, half + 35u

// The section-title rows: PRTPOSV and PRTPOSH the form takes when the row leaves them empty,
// and the title. The main sections sit in the frame's first column, the others in the strip
// of title boxes.
struct TitleRow
{
    int prtPosV;
    int prtPosH;
    const char* text;
};
// drawTitles indexes this by row - kFirstTitleRow, so the entries must stay in row order and keep
// one per title row.
constexpr TitleRow kTitleRows[] = {
    {106, 3, "I - EMITENTE"},       {37, 8, "Empresa"},      {68, 8, "Acidentado"},
    {114, 8, "Acidente ou doença"}, {152, 8, "Testemunhas"}, {216, 3, "II - ATESTADO MÉDICO"},
    {186, 8, "Atendimento"},        {201, 8, "Lesão"},       {228, 8, "Diagnóstico"},
    {272, 3, "III - INSS"},
};

// The lines of the physician's part when their rows leave PRTPOSV empty.
constexpr int kMedicalRowsV[] = {172, 192, 202, 212, 219};

// Thin vertical separators: x in u from y1 to y2 in v.
struct Separator
{
    int x;
    int y1;
    int y2;
};
// The witness address lines reuse the x of the other address lines (61, 113, 133, 168, 179), so
// their columns line up.
constexpr Separator kSeparators[] = {
    {113, 24, 72},
    {178, 24, 40},
    {61, 32, 40},
    {133, 32, 40},
    {168, 32, 40},
    {20, 53, 56},
    {28, 53, 56},
    {37, 48, 56},
    {61, 48, 64},
    {77, 56, 64},
    {101, 56, 64},
    {61, 64, 72},
    {133, 64, 80},
    {168, 48, 88},
    {176, 53, 56},
    {184, 53, 56},
    {191, 48, 56},
    {179, 64, 72},
    {61, 72, 80},
    {85, 72, 80},
    {47, 80, 96},
    {77, 80, 88},
    {126, 80, 88},
    {97, 88, 96},
    {143, 88, 120},
    {160, 88, 96},
    {61, 128, 136},
    {113, 128, 136},
    {133, 128, 136},
    {168, 128, 136},
    {179, 128, 136},
    {61, 144, 152},
    {113, 144, 152},
    {133, 144, 152},
    {168, 144, 152},
    {179, 144, 152},
    {61, 230, 238},
    {104, 230, 246},
    // Beside the labels of the physician's part, 9v down from their rows.
    {153, 167, 176},
    {179, 167, 176},
    {59, 177, 186},
    {113, 177, 186},
    {179, 197, 206},
};

// A text of the form: x in u, y in v (plus d unless told), and the right bound of its box.
struct Caption
{
    int x;
    int y;
    int right;
    const char* text;
    bool belowLine = true; // drawn at d + y
};

// Field labels, size 7.
constexpr Caption kLabels[] = {
    {114, 8, kToRight, "1 - Emitente  [      ]"},
    {114, 16, kToRight, "2 - Tipo de CAT  [      ]"},
    {13, 24, 113, "3 - Razão Social\\Nome"},
    {114, 24, 178, "4 - Tipo  [      ]"},
    {180, 24, kToRight, "5 - CNAE"},
    {13, 32, 61, "6 - Endereço: Av.\\Rua\\N°\\Comp"},
    {62, 32, 113, "Bairro"},
    {114, 32, 133, "CEP"},
    {134, 32, 168, "7 - Município"},
    {169, 32, 178, "8 - UF"},
    {180, 32, kToRight, "9 - Telefone"},
    {180, 36, kToRight, "(        )"},
    {13, 40, 113, "10 - Nome"},
    {114, 40, kToRight, "11 - Nome da mãe"},
    {13, 48, 37, "12 - Data de nasc."},
    {38, 48, 61, "13 - Sexo  [      ]"},
    {62, 48, 113, "14 - Estado Civil  [      ]"},
    {114, 48, 149, "15 - CTPS"},
    {150, 48, 168, "Série"},
    {169, 48, 191, "Data de Emissão"},
    {192, 48, kToRight, "16 - UF"},
    {13, 56, 61, "17 - Carteira de Identidade"},
    {62, 56, 77, "Data"},
    {78, 56, 101, "Orgão Expedidor"},
    {102, 56, 113, "18 - UF"},
    {114, 56, 168, "19 - PIS\\PASEP"},
    {169, 56, kToRight, "20 - Remuneração mensal"},
    {13, 64, 61, "21 - Endereço: Av.\\Rua\\N°\\Comp"},
    {62, 64, 113, "Bairro"},
    {114, 64, 133, "CEP"},
    {134, 64, 168, "22 - Município"},
    {169, 64, 179, "23 - UF"},
    {180, 64, kToRight, "24 - Telefone"},
    {180, 68, kToRight, "(        )"},
    {13, 72, 61, "25 - Nome da ocupação"},
    {62, 72, 85, "26 - CBO"},
    {86, 72, 133, "27 - Filiação à Previdência Social  [      ]"},
    {134, 72, 168, "28 - Aposentado?  [      ]"},
    {169, 72, kToRight, "29 - Área  [      ]"},
    {13, 80, 47, "30 - Data do acidente"},
    {48, 80, 77, "31 - Hora do acidente"},
    {78, 80, 126, "32 - Após quantas horas de trabalho?"},
    {127, 80, 168, "33 - Houve afastamento?  [      ]"},
    {169, 80, kToRight, "34 - Último dia trabalhado"},
    {13, 88, 47, "35 - Local do acidente"},
    {48, 88, 97, "36 - CNPJ"},
    {98, 88, 143, "37 - Município do local do acidente"},
    {144, 88, 160, "38 - UF"},
    {161, 88, kToRight, "39 - Especif. do local do acidente"},
    {13, 96, 143, "40 - Parte(s) do corpo atingida(s)"},
    {144, 96, kToRight, "41 - Agente causador"},
    {13, 104, 143, "42 - Descrição da situação geradora do acidente ou doença"},
    {144, 104, kToRight, "43 - Houve registro policial?  [      ]"},
    {144, 112, kToRight, "44 - Houve morte?  [      ]"},
    {13, 120, kToRight, "45 - Nome"},
    {13, 128, 61, "46 - Endereço: Av.\\Rua\\N°\\Comp"},
    {62, 128, 113, "Bairro"},
    {114, 128, 133, "CEP"},
    {134, 128, 168, "47 - Município"},
    {169, 128, 179, "48 - UF"},
    {180, 128, kToRight, "Telefone"},
    {180, 132, kToRight, "(        )"},
    {13, 136, kToRight, "49 - Nome"},
    {13, 144, 61, "50 - Endereço: Av.\\Rua\\N°\\Comp"},
    {62, 144, 113, "Bairro"},
    {114, 144, 133, "CEP"},
    {134, 144, 168, "51 - Município"},
    {169, 144, 179, "52 - UF"},
    {180, 144, kToRight, "Telefone"},
    {180, 148, kToRight, "(        )"},
    {13, 167, 153, "53 -  Unidade de atendimento médico"},
    {154, 167, 179, "54 -  Data"},
    {180, 167, kToRight, "55 -  Hora"},
    {13, 177, 59, "56 -  Houve internação?  [      ]"},
    {60, 177, 113, "57 -  Duração provável do tratamento"},
    {114, 177, kToRight, "58 -  Deverá afastar-se do trabalho durante o tratamento?  [      ]"},
    {13, 187, kToRight, "59 -  Descrição e natureza da lesão"},
    {13, 197, 179, "60 -  Diagnóstico provável"},
    {180, 197, kToRight, "61 -  CID - 10"},
    {13, 207, kToRight, "62 -  Observações"},
    {13, 231, 61, "63 -  Recebida", false},
    {62, 231, 104, "64 -  Código da unidade", false},
    {105, 231, kToLower, "65 -  Número do acidente", false},
    {13, 239, 104, "66 -  Reconhece direito ao segurado a habilitação de benefício acidentário?  [      ]", false},
    {105, 239, kToLower, "67 -  Tipo  [      ]", false},
    {13, 247, kToLower, "68 -  Matrícula do servidor", false},
};

// Shared by the legend of every yes/no field.
const char* const kYesNo = "1.Sim  2.Não";

// Option legends, size 6. Field 66's answers stand under its label, above field 68's
// label, which takes the line below the rule.
constexpr Caption kLegends[] = {
    {114, 13, kToRight, "1.Empregador  2.Sindicato  3.Médico  4.Segurado ou dependente  5-Autoridade pública", false},
    {140, 24, 178, "1.CNPJ  2.CEI  3.CPF  4.NIT"},
    {38, 53, 61, "1.Masc.   2.Fem.", false},
    {62, 53, 113, "1.Solt.  2.Cas.  3.Viúvo  4.Sep.Judic.  5.Outro  6.Ign", false},
    {86, 77, 133, "1.Emp. 2.Trab.Avulso 7.Seg.Esp. 8.Méd.Resid.", false},
    {134, 77, 168, kYesNo, false},
    {127, 85, 168, kYesNo, false},
    {144, 109, kToRight, kYesNo, false},
    {144, 117, kToRight, kYesNo, false},
    {13, 183, 59, kYesNo, false},
    {114, 183, kToRight, kYesNo, false},
    {13, 243, 104, kYesNo, false},
    {169, 77, kToRight, "1.Urbana  2.Rural", false},
    {28, 234, 61, "Em _______/_____/_____"},
    {105, 247, kToLower, "1.Típico  2.Doença  3.Trajeto", false},
};

// drawNotes prints these two at a time with a blank line after each pair, so the list must keep an
// even count.
const QStringList kNotes = {
    QStringLiteral("1. A inexatidão das declarações desta comunicação implicará"),
    QStringLiteral("as sanções previstas nos arts 171 e 299 do Código Penal."),
    QStringLiteral("2. A comunicação do acidente do trabalho deverá ser feita"),
    QStringLiteral("até o primeiro dia útil após o acidente, sob pena de multa."),
    QStringLiteral("3. A comunicação do acidente do trabalho reger-se-á pelo"),
    QStringLiteral("art. 134 do Decreto n° 2.172/97."),
    QStringLiteral("4. O conceito de acidente do trabalho e doença ocupacional"),
    QStringLiteral("estão definidos nos arts 131 a 133 do Decreto n° 1.172/97"),
    QStringLiteral("5. A caracterização do acidente reger-se-á pelo art. 135"),
    QStringLiteral("do Decreto n° 2.172/97."),
};

// 39 underscores.
const QString kSignatureRule = QStringLiteral("_______________________________________");

// The right bound of a box in device pixels, with a little air before its separator.
int boundOf(const CatFormDocument::Geometry& g, int right)
{
    // kToRight keeps the frame's right edge; a positive value is a position in units.
    int x = g.right;
    if (right == kToLower)
        x = g.half + 35 * g.u;
    else if (right > 0)
        x = g.x(right);
    // Every bound stops a thin pen plus 8 reference pixels short of its line, so fitted text never
    // touches a separator.
    return x - g.thin - g.px(8);
}

// What put() drew: the text's right edge and, for a text with a box "[      ]" for the
// answer, the inside of that box.
struct Drawn
{
    int right = 0;
    int boxLeft = 0;
    int boxRight = 0;
};

// `text` at (x, y) in `size`, fitted to end before `limit`; the face and size come back.
Drawn put(PrintCanvas& canvas, int x, int y, const QString& text, int size, int limit, int smallest = kSmallestText)
{
    // Empty text draws nothing and reports its start x as its right edge, so afterLabel still gets
    // a position.
    Drawn drawn{x, 0, 0};
    if (text.isEmpty())
        return drawn;
    const FontSection section(canvas);
    canvas.setFontSize(size);
    // fitName gets only the room between x and the limit.
    const QString fitted = DocumentFit::fitName(canvas, text, limit - x, smallest);
    canvas.drawText(x, y, fitted);
    drawn.right = x + canvas.textWidth(fitted);
    // The last bracket pair is used. For a label with "[      ]", boxLeft falls just after '[' and
    // boxRight at ']'; labels without one keep both at 0.
    const qsizetype open = fitted.lastIndexOf(u'[');
    const qsizetype close = fitted.lastIndexOf(u']');
    if (open >= 0 && close > open) {
        drawn.boxLeft = x + canvas.textWidth(fitted.left(open + 1));
        drawn.boxRight = x + canvas.textWidth(fitted.left(close));
    }
    // Every drawing helper leaves the face at Arial, the face draw() starts with.
    canvas.setFontFace(PrintFonts::kArial);
    return drawn;
}

// The number of a field label ("13" of "13 - Sexo"); empty for other captions.
QString fieldNumber(const QString& label)
{
    // "13 - Sexo" gives "13". "Bairro", "Telefone" and "(        )" give empty text and are never
    // recorded.
    const QString first = label.section(u' ', 0, 0);
    bool number = false;
    first.toInt(&number);
    return number ? first : QString();
}

// `text` centred on `centre`, fitted to `width`.
void putCentred(PrintCanvas& canvas, int centre, int y, const QString& text, int size, int width)
{
    if (text.isEmpty())
        return;
    const FontSection section(canvas);
    canvas.setFontSize(size);
    canvas.drawTextCentred(centre, y, DocumentFit::fitName(canvas, text, width, kSmallestText));
    canvas.setFontFace(PrintFonts::kArial);
}

} // namespace

// Pixels at PrintLogo's reference resolution scaled to the device's horizontal resolution and
// rounded to the nearest; pxY does the same vertically.
int CatFormDocument::Geometry::px(int pixels) const
{
    return divRound(static_cast<std::int64_t>(pixels) * dpiX, PrintLogo::kReferenceDpi);
}

int CatFormDocument::Geometry::pxY(int pixels) const
{
    return divRound(static_cast<std::int64_t>(pixels) * dpiY, PrintLogo::kReferenceDpi);
}

CatFormDocument::Geometry CatFormDocument::geometry(const PrintCanvas& canvas)
{
    Geometry g;
    g.dpiX = canvas.dpiX();
    g.dpiY = canvas.dpiY();
    g.pageWidth = canvas.pageWidth();
    g.pageHeight = canvas.pageHeight();
    g.half = divRound(g.pageWidth, 2);
    // u and v are a 25.6th of an inch in device pixels: at 600 dpi, round(23.4375) = 23.
    g.u = roundHalfEven(g.dpiX / 25.6);
    g.v = roundHalfEven(g.dpiY / 25.6);
    // e sits 4 inches left of the page's centre, never below 0, and left sits 3.9 inches left of
    // it. On a page 4960 pixels wide at 600 dpi, half = 2480, e = 80 and left = 140.
    g.e = qMax(0, g.half - roundHalfEven(g.dpiX * 4.0));
    g.left = g.half - roundHalfEven(g.dpiX * 3.9);
    // The thick pen is a 40th of an inch and the thin one an 80th: 30 and 15 pixels at 1200 dpi.
    g.thick = divRound(g.dpiX, 40);
    g.thin = divRound(g.dpiX, 80);
    // The thick frame stays whole on the page.
    const int halfPen = (g.thick + 1) / 2;
    g.left = qMax(g.left, halfPen);
    // right lies 7.9 inches from left but never past the page edge minus half the thick pen.
    g.right = qMin(static_cast<int>(std::trunc(g.left + g.dpiX * 7.9)), g.pageWidth - halfPen);
    g.bottom = g.pageHeight - halfPen;
    // q is the midpoint between e and the page centre: 80 and 2480 give 1280. The heading and the
    // left signatures centre on it.
    g.q = g.e + (g.half - g.e) / 2;
    return g;
}

// Reads an optional sign and up to six digits, ignoring what follows: "12abc" gives 12, "-5" gives
// -5, "abc" gives 0 and "1234567" gives 123456.
int CatFormDocument::leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        negative = t.at(i) == u'-';
        ++i;
    }
    int value = 0;
    // Six digits at most: more than any page has units.
    for (int digits = 0; i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9' && digits < 6; ++i, ++digits)
        value = value * 10 + (t.at(i).unicode() - u'0');
    return negative ? -value : value;
}

CatFormDocument::CatFormDocument(CatFormData data, Session session, const ScreenTexts* screens)
    : m_data(std::move(data)), m_session(std::move(session)), m_screens(screens)
{
}

int CatFormDocument::adjustment(int row, ScreenField field, int fallback) const
{
    const QString value = m_screens ? m_screens->text(row, field) : QString();
    // Only empty or blank text, or no screens at all, keeps the fallback. Any other text gives its
    // leading number, so "x" gives 0, not the fallback.
    return value.trimmed().isEmpty() ? fallback : leadingNumber(value);
}

int CatFormDocument::medicalRowY(const Geometry& g, int row) const
{
    // row - kFirstMedicalRow indexes kMedicalRowsV, so row must be one of the five medical rows. A
    // row with no PRTPOSV at the first index lands at 172 v, minus its SCRPOSV in pixels.
    const int prtPosV = adjustment(row, ScreenField::PrtPosV, kMedicalRowsV[row - kFirstMedicalRow]);
    return prtPosV * g.v - adjustment(row, ScreenField::ScrPosV, 0);
}

Status CatFormDocument::draw(PrintCanvas& canvas)
{
    const Geometry g = geometry(canvas);
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(kBaseSize);
    canvas.setPlainStyle();
    // drawLabels must come before drawCompanyAndWorker and drawMedicalPart, which place answers
    // from the m_labels it fills.
    drawFrames(canvas, g);
    drawTitles(canvas, g);
    drawHeading(canvas, g);
    drawLabels(canvas, g);
    drawLegends(canvas, g);
    drawSignatures(canvas, g);
    drawNotes(canvas, g);
    drawCompanyAndWorker(canvas, g);
    drawMedicalPart(canvas, g);
    canvas.setPenWidth(1);
    return {};
}

void CatFormDocument::drawFrames(PrintCanvas& canvas, const Geometry& g)
{
    const int stripLeft = g.left + 5 * g.u;
    const int stripRight = g.left + 9 * g.u;
    const int lowerRight = g.half + 35 * g.u;

    canvas.setPenWidth(g.thick);
    canvas.drawRect(g.left, g.y(24), g.right, g.bottom);

    canvas.setPenWidth(g.thin);
    // The title strips sit between 5 and 9 units from the left. The first strip starts 3 reference
    // pixels below the frame's top.
    const int strips[][2] = {{g.y(24) + g.pxY(3), g.y(40)}, {g.y(40), g.y(80)},   {g.y(80), g.y(120)},
                             {g.y(120), g.y(167)},          {g.y(167), g.y(187)}, {g.y(187), g.y(207)},
                             {g.y(207), g.bottom}};
    for (const auto& strip : strips)
        canvas.drawRect(stripLeft, strip[0], stripRight, strip[1]);

    auto rule = [&](int pen, int x, int y) {
        canvas.setPenWidth(pen);
        canvas.drawLine(x, y, g.right, y);
    };
    rule(g.thick, g.x(113), g.y(8));
    rule(g.thin, g.x(113), g.y(16));
    // Thin rules run every 8 v from 24 to 104 and from 120 to 152, then every 10 v from 177 to
    // 217, each from the strip's right edge to the frame's.
    for (int y = 24; y <= 104; y += 8)
        rule(g.thin, stripRight, g.y(y));
    rule(g.thin, g.x(143), g.y(112));
    for (int y = 120; y <= 152; y += 8)
        rule(g.thin, stripRight, g.y(y));
    rule(g.thick, g.left, g.y(167));
    for (int y = 177; y <= 217; y += 10)
        rule(g.thin, stripRight, g.y(y));
    rule(g.thick, g.left, g.y(230));

    canvas.setPenWidth(g.thin);
    for (int y : {238, 246})
        canvas.drawLine(stripLeft, g.y(y), lowerRight, g.y(y));
    for (int x : {stripLeft, lowerRight})
        canvas.drawLine(x, g.y(230), x, g.bottom);
    canvas.setPenWidth(g.thick);
    for (int x : {g.x(113), g.right})
        canvas.drawLine(x, g.y(8), x, g.y(24));

    canvas.setPenWidth(g.thin);
    for (const Separator& s : kSeparators)
        canvas.drawLine(g.x(s.x), g.y(s.y1), g.x(s.x), g.y(s.y2));
}

void CatFormDocument::drawTitles(PrintCanvas& canvas, const Geometry& g)
{
    // Written upwards in the font in force.
    for (int row = kFirstTitleRow; row <= kLastTitleRow; ++row) {
        const TitleRow& fallback = kTitleRows[row - kFirstTitleRow];
        QString text = m_screens ? m_screens->text(row) : QString();
        // A null text, from no screens or no row, takes the built-in title. An empty but non-null
        // text is kept and skipped below, so a screen can hide a title.
        if (text.isNull())
            text = QString::fromUtf8(fallback.text);
        if (text.trimmed().isEmpty())
            continue;
        // x counts PRTPOSH units from e and y counts PRTPOSV units from the page top; the SCR
        // values subtract device pixels. "I - EMITENTE" with empty rows lands at e + 3u, 106v.
        const int x = g.e + adjustment(row, ScreenField::PrtPosH, fallback.prtPosH) * g.u -
                      adjustment(row, ScreenField::ScrPosH, 0);
        const int y =
            adjustment(row, ScreenField::PrtPosV, fallback.prtPosV) * g.v - adjustment(row, ScreenField::ScrPosV, 0);
        canvas.drawRotatedText(x, y, text.trimmed());
    }
}

void CatFormDocument::drawHeading(PrintCanvas& canvas, const Geometry& g)
{
    const FontSection section(canvas);
    canvas.setFontSize(12);
    int y = canvas.textHeight();
    canvas.drawTextCentred(g.q, y, QStringLiteral("P R E V I D Ê N C I A    S O C I A L"));
    const int line = canvas.textHeight();
    // The second line starts one line plus a twentieth of a line below the first.
    y += line + divRound(line, 20);
    canvas.setFontSize(9);
    canvas.drawTextCentred(g.q, y, QStringLiteral("INSTITUTO NACIONAL DO SEGURO SOCIAL"));
    y += 2 * canvas.textHeight();
    canvas.setFontSize(11);
    canvas.drawTextCentred(g.q, y, QStringLiteral("COMUNICAÇÃO DE ACIDENTE DO TRABALHO"));
}

void CatFormDocument::drawLabels(PrintCanvas& canvas, const Geometry& g)
{
    const FontSection section(canvas);
    canvas.setFontSize(7);
    // A fifth of a size-7 line height; captions with belowLine drop by it under their rule.
    const int d = canvas.textHeight() / 5;
    m_labels.clear();
    const QString guide = QStringLiteral("(        )");
    for (const Caption& c : kLabels) {
        const QString text = QString::fromUtf8(c.text);
        // The area-code guide gives way to a telephone that is printed.
        if (text == guide &&
            ((c.y == 36 && !m_data.company.phone.isEmpty()) || (c.y == 68 && !m_data.worker.phone.isEmpty())))
            continue;
        const Drawn drawn =
            put(canvas, g.x(c.x), g.y(c.y) + (c.belowLine ? d : 0), text, 7, boundOf(g, c.right), kSmallestCaption);
        // Each number occurs once in kLabels, so every field keeps the position of its own label.
        if (const QString number = fieldNumber(text); !number.isEmpty())
            m_labels.insert(number, {drawn.right, drawn.boxLeft, drawn.boxRight});
    }
}

int CatFormDocument::answerX(PrintCanvas& canvas, const QString& field, const QString& answer, int fallback) const
{
    const auto found = m_labels.constFind(field);
    // Falls back when the label was not recorded or had no box; box-less labels have both edges at
    // 0.
    if (found == m_labels.constEnd() || found->boxRight <= found->boxLeft)
        return fallback;
    // Centres the answer in the box: a box from 1000 to 1100 and an answer 20 wide give 1040.
    return divRound(std::int64_t(found->boxLeft) + found->boxRight - canvas.textWidth(answer), 2);
}

int CatFormDocument::afterLabel(const QString& field, int x, int gap) const
{
    const auto found = m_labels.constFind(field);
    // Never left of x; otherwise `gap` past where the label ended.
    return found == m_labels.constEnd() ? x : qMax(x, found->right + gap);
}

void CatFormDocument::drawLegends(PrintCanvas& canvas, const Geometry& g)
{
    const FontSection section(canvas);
    canvas.setFontSize(7);
    const int d = canvas.textHeight() / 5;
    put(canvas, g.x(114), g.y(20), QStringLiteral("1.Início  2.Reabertura  3.Comunicação de óbito"), 6,
        boundOf(g, kToRight), kSmallestCaption);
    for (const Caption& c : kLegends)
        put(canvas, g.x(c.x), g.y(c.y) + (c.belowLine ? d : 0), QString::fromUtf8(c.text), 6, boundOf(g, c.right),
            kSmallestCaption);
}

void CatFormDocument::drawSignatures(PrintCanvas& canvas, const Geometry& g)
{
    const FontSection section(canvas);
    canvas.setFontSize(6);
    // The mirror of q about the page centre: with e 80 and half 2480, q 1280 gives 3680.
    const int rightCentre = g.q + (g.half - g.e);
    // The captions keep to the part of the form their rule stands in.
    const int width = 2 * (g.q - (g.left + 9 * g.u));
    auto block = [&](int centre, int y, const QString& caption, int captionY) {
        canvas.drawTextCentred(centre, y, kSignatureRule);
        putCentred(canvas, centre, captionY, caption, 6, width);
    };
    block(g.q, g.y(160), QStringLiteral("Local e Data"), g.y(163));
    block(rightCentre, g.y(160), QStringLiteral("Assinatura e carimbo do emitente"), g.y(163));
    block(g.q, g.y(223), QStringLiteral("Local e Data"), g.y(226));
    const QString name = m_session.L_Coordenador.trimmed();
    const QString crm = m_session.L_CRM.trimmed();
    // " - " appears only when both the coordinator's name and the CRM are present.
    block(rightCentre, g.y(223), name + (name.isEmpty() || crm.isEmpty() ? QString() : QStringLiteral(" - ")) + crm,
          g.y(226));
    // The lower signature rules stand 7 v above the page's bottom edge, with their captions at 4
    // v.
    block(g.q, g.pageHeight - 7 * g.v, QStringLiteral("Matrícula"), g.pageHeight - 4 * g.v);
    block(g.half, g.pageHeight - 7 * g.v, QStringLiteral("Assinatura do servidor"), g.pageHeight - 4 * g.v);
}

void CatFormDocument::drawNotes(PrintCanvas& canvas, const Geometry& g)
{
    const FontSection section(canvas);
    canvas.setFontSize(6);
    const int x = g.x(140);
    const int limit = boundOf(g, kToRight);
    int y = g.y(232);
    put(canvas, x, y, QStringLiteral("Notas"), 6, limit, kSmallestCaption);
    const int line = canvas.textHeight();
    y += 2 * line;
    // i steps by two and reads i + 1, which the even count of kNotes keeps in range.
    for (int i = 0; i < kNotes.size(); i += 2) {
        put(canvas, x, y, kNotes.at(i), 6, limit, kSmallestCaption);
        y += line;
        put(canvas, x, y, kNotes.at(i + 1), 6, limit, kSmallestCaption);
        y += 2 * line;
    }
}

void CatFormDocument::drawCompanyAndWorker(PrintCanvas& canvas, const Geometry& g)
{
    const FontSection section(canvas);
    canvas.setFontSize(9);
    const int d = canvas.textHeight() / 5;
    const CatFormData::Company& c = m_data.company;
    const CatFormData::Worker& w = m_data.worker;
    auto at = [&](int units, int y, const QString& text, int size, int right) {
        put(canvas, g.x(units), y, text, size, boundOf(g, right));
    };

    at(13, d + g.y(27), c.name.toUpper(), 9, 113);
    at(114, g.y(28), c.taxNumber, 9, 178);
    at(13, d + g.y(43), w.name.toUpper(), 9, 113);

    // The company's address line.
    const int companyLine = d + g.y(35);
    // Size steps down with length: an address over 35 characters prints at 7, otherwise at 8.
    at(13, companyLine, c.address, c.address.size() > 35 ? 7 : 8, 61);
    at(62, companyLine, c.district, 8, 113);
    at(114, companyLine, c.postalCode, 8, 133);
    // A town over 28 characters prints at 6 and one of 27 or 28 at 7; the worker's town below
    // drops to 7 from 26 characters.
    at(134, companyLine, c.town, c.town.size() > 28 ? 6 : c.town.size() > 26 ? 7 : 8, 168);
    at(169, companyLine, c.state, 8, 178);
    at(180, companyLine, c.phone, 7, kToRight);
    at(180, d + g.y(27), c.activityCode, 8, kToRight);

    // The worker.
    const int shift = g.px(12);
    // The birth date, sex and marital status sit 12 reference pixels left of their usual x.
    if (w.birthDate.isValid())
        put(canvas, g.x(13) - shift, d + g.y(51), PrintTexts::shortDate(w.birthDate), 8, boundOf(g, 37));
    // The sex in the box of field 13; the marital status in full after field 14's label.
    if (!w.sex.isEmpty()) {
        // Size 8 is set before answerX so the letter's width is measured at the size it is drawn.
        canvas.setFontSize(8);
        const QString letter = w.sex.left(1).toUpper();
        // "Masculino" gives "M", centred in field 13's box; without that box it goes at 52 units
        // less the shift.
        put(canvas, answerX(canvas, QStringLiteral("13"), letter, g.x(52) - shift), d + g.y(48), letter, 8,
            boundOf(g, 61));
        canvas.setFontSize(9);
    }
    // The marital status starts at least 24 reference pixels after the end of field 14's label.
    put(canvas, afterLabel(QStringLiteral("14"), g.x(82) - shift, g.px(24)), d + g.y(48), w.maritalStatus, 8,
        boundOf(g, 113));
    // One part empty still keeps the slash: "12345" with no issuer prints "12345/".
    const QString card = w.workCard.isEmpty() && w.workCardIssuer.isEmpty()
                             ? QString()
                             : w.workCard + QStringLiteral("/") + w.workCardIssuer;
    at(114, d + g.y(51), card, 8, 168);
    at(13, d + g.y(59), w.identityCard, 8, 61);
    at(78, d + g.y(59), w.identityIssuer, 8, 101);
    at(114, d + g.y(59), w.nit, 8, 168);
    const int workerLine = d + g.y(67);
    at(13, workerLine, w.address, 8, 61);
    at(62, workerLine, w.district, 8, 113);
    at(114, workerLine, w.postalCode, 8, 133);
    at(134, workerLine, w.town, w.town.size() > 28 ? 6 : w.town.size() > 25 ? 7 : 8, 168);
    at(169, workerLine, w.state, 8, 179);
    at(180, workerLine, w.phone, 8, kToRight);

    const int occupationLine = d + g.y(75);
    // A function over 70 characters prints at 6, one of 53 to 70 at 7, otherwise at 8.
    at(13, occupationLine, w.function, w.function.size() > 70 ? 6 : w.function.size() > 52 ? 7 : 8, 61);
    at(62, occupationLine, c.occupationCode, 8, 85);

    const CatFormData::Accident& a = m_data.accident;
    if (a.date.isValid())
        at(13, d + g.y(83), PrintTexts::shortDate(a.date), 8, 47);
    if (a.time.isValid())
        at(54, d + g.y(83), a.time.toString(QStringLiteral("HH:mm")), 8, 77);
}

void CatFormDocument::drawMedicalPart(PrintCanvas& canvas, const Geometry& g)
{
    const FontSection section(canvas);
    const CatFormData::Accident& a = m_data.accident;
    auto at = [&](int units, int y, const QString& text, int right) {
        put(canvas, g.x(units), y, text, kBaseSize, boundOf(g, right));
    };
    // Without an accident row only the place-and-date line below is drawn in this part.
    if (a.recorded) {
        const int care = medicalRowY(g, 112);
        at(19, care, a.placeOfCare, 153);
        if (a.date.isValid())
            at(158, care, PrintTexts::shortDate(a.date), 179);
        if (a.time.isValid())
            at(182, care, a.time.toString(QStringLiteral("HH:mm")), kToRight);
        const auto answer = [](const QString& value) {
            // Only "Sim", trimmed and in that exact case, gives 1; any other text, empty included,
            // gives 2.
            return value.trimmed() == QLatin1String("Sim") ? QStringLiteral("1") : QStringLiteral("2");
        };
        // The answers go in the boxes of fields 56 and 58.
        canvas.setFontSize(kBaseSize);
        // The size set just above makes answerX measure the answer at the size put() draws it.
        const QString internment = answer(a.internment);
        const QString leave = answer(a.leave);
        put(canvas, answerX(canvas, QStringLiteral("56"), internment, g.x(42)), care + g.y(6), internment, kBaseSize,
            boundOf(g, 59));
        put(canvas, answerX(canvas, QStringLiteral("58"), leave, g.x(179)), care + g.y(6), leave, kBaseSize,
            boundOf(g, kToRight));
        if (!a.duration.isEmpty())
            at(75, care + g.y(10), a.duration + QStringLiteral(" dias"), 113);
        at(19, medicalRowY(g, 113), a.injury, kToRight);
        const int diagnosis = medicalRowY(g, 114);
        at(19, diagnosis, a.diagnosis, 179);
        at(180, diagnosis, a.cidCode, kToRight);
        at(19, medicalRowY(g, 115), a.remarks, kToRight);
    }
    // Without a date of the communication, the day of the printing.
    const QDate date = a.catDate.isValid() ? a.catDate : m_data.today;
    // Fitted to the same width as the signature captions, so the line stays clear of the title
    // strips.
    putCentred(canvas, g.q, medicalRowY(g, 116), PrintTexts::placeAndDate(m_session, date), kBaseSize,
               2 * (g.q - (g.left + 9 * g.u)));
}

} // namespace quelvo
