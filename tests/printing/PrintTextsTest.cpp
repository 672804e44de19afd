/*
 * Data-driven Qt tests of the text helpers used when printing. PrintTexts turns stored names into
 * display case, pads them with dot leaders and punctuates company numbers. It also builds the
 * practice, place-and-date and physician lines from a Session. PrintSettings reads integers from a
 * ScreenTextMap, falling back to a default or returning an error text. Each `_data` slot supplies
 * rows that QTest feeds, one at a time, to the slot of the same name.
 */
#include "printing/PrintTexts.h"
#include "core/Session.h"
#include "printing/PrintSettings.h"
#include "printing/ScreenTextMap.h"

#include <QTest>

using namespace quelvo;

class PrintTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void displayCase_data()
    {
        // Each row gives an input and the exact string displayCase must return; the first three
        // rows must come back exactly as given rather than title-cased.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kept: TGO - TGP") << QStringLiteral("TGO - TGP") << QStringLiteral("TGO - TGP");
        QTest::newRow("kept: ECG") << QStringLiteral("ECG") << QStringLiteral("ECG");
        QTest::newRow("kept: Gama GT") << QStringLiteral("Gama GT") << QStringLiteral("Gama GT");
        QTest::newRow("two words") << QStringLiteral("HEMOGRAMA COMPLETO") << QStringLiteral("Hemograma Completo");
        QTest::newRow("trimmed") << QStringLiteral("  GLICEMIA DE JEJUM ") << QStringLiteral("Glicemia De Jejum");
        QTest::newRow("lower case input") << QStringLiteral("audiometria tonal") << QStringLiteral("Audiometria Tonal");
        QTest::newRow("accents inside words")
            << QStringLiteral("AVALIAÇÃO CLÍNICA") << QStringLiteral("Avaliação Clínica");
        // A hyphen starts a new word, so "RAIO-X" becomes "Raio-X", and the short word "PA" still
        // becomes "Pa".
        QTest::newRow("hyphen") << QStringLiteral("RAIO-X TÓRAX PA") << QStringLiteral("Raio-X Tórax Pa");
        QTest::newRow("accented capital starts a word")
            << QStringLiteral("ÁCIDO ÚRICO") << QStringLiteral("Ácido Úrico");
        // Some accented capitals are replaced rather than just lowered: Ô comes out as ó and Ü as
        // a plain u.
        QTest::newRow("folded by the table")
            << QStringLiteral("ESTÔMAGO LINGÜIÇA") << QStringLiteral("Estómago Linguiça");
        QTest::newRow("accent at the end") << QStringLiteral("CAFÉ") << QStringLiteral("Café");
        // A letter already in lower case stays as it is; only the first letter of the word is
        // raised.
        QTest::newRow("lower letter kept") << QStringLiteral("vovô") << QStringLiteral("Vovô");
        // A character above 127 that is not a letter, such as the degree sign, becomes a space, so
        // "37°C" prints as "37 C".
        QTest::newRow("symbol above 127") << QStringLiteral("TEMPERATURA 37°C") << QStringLiteral("Temperatura 37 C");
        // A null string comes back as a null string.
        QTest::newRow("empty") << QString() << QString();
    }
    void displayCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PrintTexts::displayCase(text), expected);
    }

    void dotLeader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        // Dots are added up to the length: "Hemograma Completo" has 18 characters, so a length of
        // 24 leaves 6 dots.
        QTest::newRow("six dots") << QStringLiteral("Hemograma Completo") << 24
                                  << QStringLiteral("Hemograma Completo......");
        QTest::newRow("exact length") << QStringLiteral("ABCD") << 4 << QStringLiteral("ABCD");
        // Text longer than the length is returned whole, never cut.
        QTest::newRow("longer") << QStringLiteral("ABCDEF") << 4 << QStringLiteral("ABCDEF");
        // Empty text yields only dots, three for a length of 3.
        QTest::newRow("empty") << QString() << 3 << QStringLiteral("...");
    }
    void dotLeader()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, expected);
        QCOMPARE(PrintTexts::dotLeader(text, length), expected);
    }

    void displayCaseWithLeader()
    {
        // The leader is counted on the converted text, so casing first and padding second gives
        // the same 24 characters.
        QCOMPARE(PrintTexts::dotLeader(PrintTexts::displayCase(QStringLiteral("HEMOGRAMA COMPLETO")), 24),
                 QStringLiteral("Hemograma Completo......"));
    }

    void cnpj_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // Fourteen stored digits are grouped 2.3.3/4-2, so "12345678000195" becomes
        // "12.345.678/0001-95".
        QTest::newRow("digits") << QStringLiteral("12345678000195") << QStringLiteral("12.345.678/0001-95");
        // Input that is already punctuated is returned unchanged, not punctuated twice.
        QTest::newRow("already punctuated")
            << QStringLiteral("12.345.678/0001-95") << QStringLiteral("12.345.678/0001-95");
        // A value that is not 14 digits is only trimmed of its spaces.
        QTest::newRow("too short") << QStringLiteral(" 1234567 ") << QStringLiteral("1234567");
        QTest::newRow("empty") << QString() << QString();
    }
    void cnpj()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(PrintTexts::formatCnpj(stored), expected);
    }

    void sessionTexts()
    {
        // A default Session gives the fallback texts: a spaced-out name, "Em" in place of the
        // city, and a signature caption for the examiner line.
        Session s;
        QCOMPARE(PrintTexts::practiceName(s), QStringLiteral("Q U E L V O"));
        QCOMPARE(PrintTexts::placeAndDate(s, QDate(2024, 3, 5)), QStringLiteral("Em, 05/03/2024"));
        QCOMPARE(PrintTexts::physicianLine(s, PrintTexts::PhysicianStyle::Examiner),
                 QStringLiteral("Assinatura e Carimbo"));

        // With the fields filled, the practice name is printed in upper case while the city is
        // kept as stored; the date is always dd/MM/yyyy.
        s.L_CoordenadorFirma = QStringLiteral("Clínica São José");
        s.lbl_Cidade = QStringLiteral("LONDRINA");
        s.L_Examinador = QStringLiteral("Dr. João Lima");
        s.L_ExaminadorCRM = QStringLiteral("CRM-PR 1111");
        s.L_CRM = QStringLiteral("CRM-PR 2222");
        QCOMPARE(PrintTexts::practiceName(s), QStringLiteral("CLÍNICA SÃO JOSÉ"));
        QCOMPARE(PrintTexts::placeAndDate(s, QDate(2024, 3, 5)), QStringLiteral("LONDRINA, 05/03/2024"));
        QCOMPARE(PrintTexts::physicianLine(s, PrintTexts::PhysicianStyle::Examiner),
                 QStringLiteral("EXAMINADOR: Dr. João Lima - CRM-PR 1111"));
        // WithCoordinatorCrm pairs the examiner's name with L_CRM and WithOwnCrm pairs it with
        // L_ExaminadorCRM; only Examiner adds the "EXAMINADOR:" prefix.
        QCOMPARE(PrintTexts::physicianLine(s, PrintTexts::PhysicianStyle::WithCoordinatorCrm),
                 QStringLiteral("Dr. João Lima - CRM-PR 2222"));
        QCOMPARE(PrintTexts::physicianLine(s, PrintTexts::PhysicianStyle::WithOwnCrm),
                 QStringLiteral("Dr. João Lima - CRM-PR 1111"));
        // With no number to append, the line is the name alone, without a trailing " - ".
        s.L_CRM.clear();
        QCOMPARE(PrintTexts::physicianLine(s, PrintTexts::PhysicianStyle::WithCoordinatorCrm),
                 QStringLiteral("Dr. João Lima"));
    }

    void printSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        // A null row leaves the field absent from the map, so integer returns the default of -1; a
        // blank value is treated the same way.
        QTest::newRow("null takes the default") << QString() << true << -1;
        QTest::newRow("blank takes the default") << QStringLiteral("    ") << true << -1;
        QTest::newRow("trimmed") << QStringLiteral(" 45 ") << true << 45;
        QTest::newRow("negative") << QStringLiteral("-12") << true << -12;
        // "4O" ends in the letter O, not a zero, so parsing fails; a decimal comma fails too,
        // since only whole numbers are accepted.
        QTest::newRow("not a number") << QStringLiteral("4O") << false << 0;
        QTest::newRow("decimal") << QStringLiteral("1,5") << false << 0;
    }
    void printSettings()
    {
        QFETCH(QString, stored);
        QFETCH(bool, ok);
        QFETCH(int, value);
        ScreenTextMap screen;
        // The field is set only for rows with a stored value, so the null row tests a missing
        // entry rather than an empty one.
        if (!stored.isNull())
            screen.set(77, ScreenField::PrtPosH, stored);
        const Result<int> r = PrintSettings(screen).integer(77, ScreenField::PrtPosH, -1);
        QCOMPARE(r.ok(), ok);
        if (ok) {
            QCOMPARE(r.value(), value);
        } else {
            // The error text must name the screen, the field in upper case and the rejected value.
            QVERIFY(r.error().text().contains(QStringLiteral("tela 77")));
            QVERIFY(r.error().text().contains(QStringLiteral("PRTPOSH")));
            QVERIFY(r.error().text().contains(stored));
        }
    }

    void sizeDefaults()
    {
        ScreenTextMap screen;
        // settings is built before the map is filled, and the later checks expect the new values,
        // so PrintSettings has to read the map on each call.
        const PrintSettings settings(screen);
        QCOMPARE(settings.titleSize().value(), 13);
        QCOMPARE(settings.practiceHeaderSize().value(), 13);
        // With nothing stored, both sizes default to 13 and the logo is not widened.
        QCOMPARE(settings.logoAdjustment().value().widen, 0);
        // Screen 66's ScrPosH stored as 0 is expected to leave practiceHeaderSize at 13; screen
        // 67's ScrPosH, PrtPosH and PrtPosV set the title size and the logo's widen and heighten.
        screen.set(66, ScreenField::ScrPosH, QStringLiteral("0"));
        screen.set(67, ScreenField::ScrPosH, QStringLiteral("16"));
        screen.set(67, ScreenField::PrtPosH, QStringLiteral("45"));
        screen.set(67, ScreenField::PrtPosV, QStringLiteral("16"));
        QCOMPARE(settings.practiceHeaderSize().value(), 13);
        QCOMPARE(settings.titleSize().value(), 16);
        QCOMPARE(settings.logoAdjustment().value().widen, 45);
        QCOMPARE(settings.logoAdjustment().value().heighten, 16);
    }
};

QTEST_MAIN(PrintTextsTest)
#include "PrintTextsTest.moc"
