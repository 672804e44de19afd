/*
 * Tests for the RTF reader and writer. The parser cases feed plain text, well-formed RTF and
 * damaged RTF to RtfText::read and compare the resulting paragraphs and runs through a compact
 * textual form. A round trip checks that RtfText::write emits pure ASCII that isRtf accepts and
 * that read turns back into equal paragraphs. A randomized run checks that any input still reads
 * without yielding empty runs.
 */
#include "core/RtfText.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quelvo;

namespace {

// Paragraphs as one string: runs with <b>…</b> and <i>…</i> around styled text, paragraphs
// joined by '|'.
QString describe(const QList<RtfParagraph>& paragraphs)
{
    // One entry per paragraph, so an empty paragraph still adds an empty slot between the '|'
    // separators.
    QStringList out;
    for (const RtfParagraph& paragraph : paragraphs) {
        QString line;
        for (const RtfRun& run : paragraph.runs) {
            QString text = run.text;
            // Italic is wrapped first and bold second, so a run that is both bold and italic reads
            // "<b><i>ambos</i></b>", as the expected strings assume.
            if (run.italic)
                text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
            if (run.bold)
                text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
            line += text;
        }
        out.append(line);
    }
    return out.join(u'|');
}

} // namespace

class RtfTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        // Input without an RTF header is taken as plain text. CR LF and LF both end a paragraph, a
        // final newline adds no empty paragraph, and braces and backslashes stay literal.
        QTest::newRow("plain text, one paragraph per line")
            << QStringLiteral("Apto.\r\nSem queixas {nada}\\n\n") << QStringLiteral("Apto.|Sem queixas {nada}\\n");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("paragraphs and lines")
            << QStringLiteral("{\\rtf1\\ansi A\\par B\\line C\\par\r\n}") << QStringLiteral("A|B|C");
        QTest::newRow("empty paragraph kept inside")
            << QStringLiteral("{\\rtf1 A\\par\\par B\\par}") << QStringLiteral("A||B");
        // Each \'hh byte is decoded through Windows-1252, so \'80 gives € and \'96 gives an en
        // dash rather than control characters.
        QTest::newRow("hex escape as Windows-1252")
            << QStringLiteral("{\\rtf1 Fun\\'e7\\'e3o \\'80 \\'96}") << QStringLiteral("Função € –");
        QTest::newRow("unicode with its fallback skipped")
            << QStringLiteral("{\\rtf1 a\\u231?b \\uc2\\u-3913??c}")
            << QStringLiteral("açb ") + QString(QChar(char16_t(65536 - 3913))) + QStringLiteral("c");
        QTest::newRow("unicode fallback as a hex escape")
            << QStringLiteral("{\\rtf1 \\u8364\\'80x}") << QStringLiteral("€x");
        // The unknown word \foo12 is dropped together with the space that ends it, so "y\foo12 z"
        // reads "yz". \~ becomes a no-break space.
        QTest::newRow("escapes, tab and unknown words")
            << QStringLiteral("{\\rtf1 \\\\ \\{x\\}\\tab y\\foo12 z\\~w}") << QStringLiteral("\\ {x}\tyz\u00a0w");
        // Font and color tables, a \* group and a picture group all contribute no text, and
        // \viewkind4 is ignored.
        QTest::newRow("destination groups skipped")
            << QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red0\\green0\\blue0;}"
                              "{\\*\\generator Msftedit 5.41;}{\\pict\\wmetafile8 0a0b0c}\\viewkind4 Texto\\par}")
            << QStringLiteral("Texto");
        // After \b0 the first space ends the control word and the second is text. Italic ends with
        // its group, and \plain clears both styles.
        QTest::newRow("bold and italic runs")
            << QStringLiteral("{\\rtf1 Normal \\b negrito\\b0  e {\\i it\\'e1lico} \\b\\i ambos\\plain  fim\\par}")
            << QStringLiteral("Normal <b>negrito</b> e <i>itálico</i> <b><i>ambos</i></b> fim");
        // When the input stops partway, the text read so far is kept, including the unfinished
        // paragraph.
        QTest::newRow("truncated") << QStringLiteral("{\\rtf1 Primeira\\par Segu") << QStringLiteral("Primeira|Segu");
        // A hex escape cut off after one digit adds nothing.
        QTest::newRow("truncated inside an escape") << QStringLiteral("{\\rtf1 ab\\'e") << QStringLiteral("ab");
        // Text after the brace that closes the outermost group is ignored.
        QTest::newRow("unbalanced closing brace") << QStringLiteral("{\\rtf1 A}} B\\par C}") << QStringLiteral("A");
        // Groups that are never closed still give their text, and the bold of the inner group
        // applies to "B".
        QTest::newRow("unbalanced opening braces")
            << QStringLiteral("{\\rtf1 {{{A\\par {\\b B") << QStringLiteral("A|<b>B</b>");
        // Twelve thousand nested groups around one word must still read to that word plus the text
        // after them.
        const int depth = 12000;
        QTest::newRow("deep nesting") << QStringLiteral("{\\rtf1 ") + QString(depth, u'{') + QStringLiteral("fundo") +
                                             QString(depth, u'}') + QStringLiteral("!}")
                                      << QStringLiteral("fundo!");
    }
    void read()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(describe(RtfText::read(input)), expected);
    }

    void writtenTextReadsBack()
    {
        QList<RtfParagraph> paragraphs;
        paragraphs.append(RtfParagraph{{RtfRun{QStringLiteral("Avaliação: "), true, false},
                                        RtfRun{QStringLiteral("apto {sem} \\ restrições\t€"), false, false}}});
        // An empty paragraph between two others must survive the round trip.
        paragraphs.append(RtfParagraph{});
        paragraphs.append(RtfParagraph{{RtfRun{QStringLiteral("Ωμέγα ") + QString(QChar(0x2603)), false, true},
                                        RtfRun{QStringLiteral("9 dígitos"), true, true}}});
        const QString rtf = RtfText::write(paragraphs);
        // Every character of the written RTF is below 0x80, so every non-ASCII character must have
        // been escaped.
        for (const QChar c : rtf)
            QVERIFY2(c.unicode() < 0x80, qPrintable(rtf));
        QVERIFY(RtfText::isRtf(rtf));
        // Comparing the described forms first gives a readable message on failure. The next line
        // then checks the run structure itself.
        QCOMPARE(describe(RtfText::read(rtf)), describe(paragraphs));
        QCOMPARE(RtfText::read(rtf), paragraphs);

        // Plain text that looks like RTF is still written as text.
        const QString plain = QStringLiteral("{\\rtf é texto}\nlinha 2");
        // plainText of fromPlainText must return the same text, even when the text starts like an
        // RTF header.
        QCOMPARE(RtfText::plainText(RtfText::fromPlainText(plain)), plain);
    }

    // Damaged input of any kind reads to some text and never fails.
    void randomInputNeverFails()
    {
        // A fixed seed makes every run produce the same 2000 inputs.
        QRandomGenerator random(20261214);
        // Pieces of RTF syntax, digits, hex digits and line breaks, so that random inputs often
        // form control words and escapes.
        const QString alphabet = QStringLiteral("{}\\'*ubiparlinetabuc0123456789-?abcdef \r\nçé");
        for (int round = 0; round < 2000; ++round) {
            QString input = QStringLiteral("{\\rtf1 ");
            const int length = random.bounded(200);
            for (int i = 0; i < length; ++i) {
                // In about one draw in four the character is a random code unit from 1 up to
                // 0x2FFF. Otherwise it comes from the alphabet.
                if (random.bounded(4) == 0)
                    input += QChar(char16_t(random.bounded(1, 0x3000)));
                else
                    input += alphabet.at(random.bounded(int(alphabet.size())));
            }
            const QList<RtfParagraph> paragraphs = RtfText::read(input);
            for (const RtfParagraph& paragraph : paragraphs)
                for (const RtfRun& run : paragraph.runs)
                    QVERIFY(!run.text.isEmpty());
        }
    }
};

// No QApplication instance is created, since the reader needs none.
QTEST_APPLESS_MAIN(RtfTextTest)
#include "RtfTextTest.moc"
