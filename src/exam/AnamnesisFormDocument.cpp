/*
 * Draws the blank anamnesis page in three passes: frames with their writing rules and separators,
 * the centred header, then the small field labels. The frames span a width in inches taken from
 * the page's dpi. Separators and labels are placed in u and v from the PortraitLayout edge, so
 * moving a field means changing its label and, where it has one, its separator together.
 */
#include "exam/AnamnesisFormDocument.h"

#include "exam/PortraitLayout.h"
#include "printing/FontSection.h"
#include "printing/PageGeometry.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintMath.h"

#include <cmath>

namespace quelvo {

namespace {

// Vertical separators: x in u, from y1 to y2 in v.
struct Separator
{
    // x in u from the layout edge; y1 and y2 in v from the top.
    int x;
    int y1;
    int y2;
};

// Each separator runs from one writing rule to another or to its frame's bottom. For example, {20,
// 42, 50} joins the rules at 42v and 50v of the first frame.
constexpr Separator kSeparators[] = {
    {20, 42, 50},  {40, 42, 50},  {65, 42, 50},    {65, 74, 82},    {84, 130, 146},
    {100, 42, 50}, {100, 90, 98}, {100, 106, 114}, {100, 130, 146}, {129, 66, 82},
    {129, 90, 98}, {150, 34, 82}, {150, 130, 146}, {175, 42, 74},   {175, 90, 106},
};

// Frames (top and bottom in v; a bottom of 0 runs to the page's bottom) and the writing
// rules inside each: the first rule's y in v and how many, every 8v.
struct Block
{
    int top;
    int bottom;
    int firstRule;
    int rules;
};

// The first frame runs from 18v to 82v with rules at 34, 42 … 74v. The third reaches the page
// bottom, and its last rule lies at 162 + 8 × 13 = 266v.
constexpr Block kBlocks[] = {{18, 82, 34, 6}, {90, 146, 98, 6}, {154, 0, 162, 14}};

} // namespace

AnamnesisFormDocument::AnamnesisFormDocument(QString practiceName) : m_practiceName(std::move(practiceName)) {}

const QList<AnamnesisFormDocument::Label>& AnamnesisFormDocument::labels()
{
    // Labels sit one v below a rule and, beside a separator, one u right of it. For example,
    // "Sexo" at (21, 43) follows the separator at x 20 and the rule at 42v.
    static const QList<Label> list{
        {6, 22, "Empresa"},
        {80, 22, "[     ] Admissional"},
        {110, 22, "[     ] Periódico"},
        {140, 22, "[     ] Demissional"},
        {170, 22, "[     ] Perícia"},
        {80, 30, "[     ] Acidente de trabalho"},
        {110, 30, "[     ] Mudança de Função"},
        {140, 30, "[     ] Retorno ao trabalho"},
        {170, 30, "[     ] Consulta"},
        {6, 35, "Nome"},
        {151, 35, "Cart. Profissional\\Expedidor"},
        {6, 43, "Idade"},
        {21, 43, "Sexo"},
        {41, 43, "Cor"},
        {66, 43, "Estado Civil"},
        {101, 43, "Natural"},
        {151, 43, "Sangue"},
        {176, 43, "D. Nascimento"},
        {6, 51, "Endereço"},
        {151, 51, "Fuma\\Quantos"},
        {176, 51, "Bebe"},
        {6, 59, "Bairro"},
        {151, 59, "Pulso"},
        {176, 59, "P. Arterial"},
        {6, 67, "Cidade"},
        {130, 67, "Estado"},
        {151, 67, "Peso"},
        {176, 67, "Altura"},
        {6, 75, "CEP"},
        {66, 75, "País"},
        {130, 75, "Fone"},
        {151, 75, "Contato"},
        {6, 91, "Firma"},
        {101, 91, "Matrícula"},
        {130, 91, "Setor"},
        {176, 91, "D. Admissão"},
        {6, 99, "Função"},
        {176, 99, "Turno"},
        {6, 107, "Risco"},
        {101, 107, "Agente"},
        {6, 115, "Atividade"},
        {6, 131, "Emprego anterior e Função"},
        {85, 131, "Anos"},
        {101, 131, "Risco"},
        {151, 131, "Agente"},
        {6, 155, "H.P.P."},
        {6, 163, "H.F."},
        {6, 171, "Alergias"},
        {6, 179, "Doenças Atuais"},
        {6, 187, "Medicação"},
        {6, 195, "Obs:"},
    };
    return list;
}

Status AnamnesisFormDocument::draw(PrintCanvas& canvas)
{
    PageGeometry g(canvas);
    // At 600 dpi with a half of 2550, left = 2550 − 2280 = 270 and right = 270 + 4680 = 4950. The
    // frames are then 7.8 inches wide, with their middle 0.1 inch right of the page's half.
    const int left = g.half() - roundHalfEven(g.dpiX() * 3.8);
    const int right = int(std::trunc(left + g.dpiX() * 7.8));
    drawFrames(g, left, right);
    drawHeader(g);
    drawLabels(g);
    return {};
}

void AnamnesisFormDocument::drawFrames(PageGeometry& g, int left, int right)
{
    PrintCanvas& canvas = g.canvas();
    const int u = g.u();
    const int v = g.v();
    // Only the frames get the frame pen; the rules and separators after them share the fine width.
    canvas.setPenWidth(g.framePenWidth());
    for (const Block& block : kBlocks) {
        const int bottom = block.bottom > 0 ? block.bottom * v : g.pageHeight();
        canvas.drawRect(left, block.top * v, right, bottom);
    }
    canvas.setPenWidth(g.fineRuleWidth());
    for (const Block& block : kBlocks)
        for (int i = 0; i < block.rules; ++i) {
            const int y = (block.firstRule + 8 * i) * v;
            canvas.drawLine(left, y, right, y);
        }
    // The separators use the layout edge and whole units rather than `left`, so they line up with
    // the labels.
    const int e = PortraitLayout::edge(g);
    for (const Separator& s : kSeparators)
        canvas.drawLine(e + s.x * u, s.y1 * v, e + s.x * u, s.y2 * v);
}

void AnamnesisFormDocument::drawHeader(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    canvas.setFontSize(16);
    g.setY(g.line());
    // Without a practice name that line stays blank, and the title keeps its place below it.
    if (!m_practiceName.isEmpty())
        canvas.drawTextCentred(g.half(), g.y(), m_practiceName);
    g.advance(20);
    canvas.setFontSize(10);
    canvas.drawTextCentred(g.half(), g.y(), kTitle);
}

void AnamnesisFormDocument::drawLabels(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    canvas.setFontSize(6);
    const int e = PortraitLayout::edge(g);
    for (const Label& label : labels())
        canvas.drawText(e + label.x * g.u(), label.y * g.v(), QString::fromUtf8(label.text));
}

} // namespace quelvo
