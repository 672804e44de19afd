/*
 * Checks the static rules of ThresholdEntry for hand-typed hearing thresholds. leave() decides
 * whether text may be left and what is stored, forKey() sorts key presses into accept, discard or
 * no-response, and isAlert() flags values to highlight. The typed range is stricter than what the
 * device protocol allows: 7 and 120 pass AudiometerProtocol::isValue but are refused here.
 */
#include "audiometry/ThresholdEntry.h"

#include <QTest>

using namespace quelvo;

class ThresholdEntryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void leave_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        // Lower-case sr is stored in capitals.
        QTest::newRow("sr") << "sr" << true << "SR";
        QTest::newRow("-10") << "-10" << true << "-10";
        QTest::newRow("110") << "110" << true << "110";
        QTest::newRow("empty") << "" << true << "";
        // Blanks only count as no entry and are stored empty.
        QTest::newRow("blanks") << "   " << true << "";
        QTest::newRow("0") << "0" << true << "0";
        // A leading zero is dropped when stored.
        QTest::newRow("05") << "05" << true << "5";
        // 110 is the highest value accepted, so 115 and 120 fail.
        QTest::newRow("115") << "115" << false << "";
        QTest::newRow("120") << "120" << false << "";
        // Values must be multiples of 5.
        QTest::newRow("7") << "7" << false << "";
        QTest::newRow("45-") << "45-" << false << "";
        QTest::newRow("-") << "-" << false << "";
        QTest::newRow("-15") << "-15" << false << "";
        QTest::newRow("S") << "S" << false << "";
        QTest::newRow("--5") << "--5" << false << "";
    }
    void leave()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        const ThresholdEntry::Leave result = ThresholdEntry::leave(text);
        QCOMPARE(result.accepted, accepted);
        // The stored text is only compared for accepted rows; the empty column of refused rows is
        // not checked.
        if (accepted)
            QCOMPARE(result.stored, stored);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("action");
        const int accept = int(ThresholdEntry::KeyAction::Accept);
        const int discard = int(ThresholdEntry::KeyAction::Discard);
        const int sr = int(ThresholdEntry::KeyAction::NoResponse);
        QTest::newRow("digit") << int(Qt::Key_7) << "7" << accept;
        QTest::newRow("minus") << int(Qt::Key_Minus) << "-" << accept;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << "\b" << accept;
        QTest::newRow("tab") << int(Qt::Key_Tab) << "\t" << accept;
        QTest::newRow("enter") << int(Qt::Key_Return) << "\r" << accept;
        QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b" << accept;
        QTest::newRow("left arrow") << int(Qt::Key_Left) << "" << accept;
        // Typing S in either case asks for no response, without inserting the letter.
        QTest::newRow("S") << int(Qt::Key_S) << "S" << sr;
        QTest::newRow("s") << int(Qt::Key_S) << "s" << sr;
        // R is discarded, so SR can only be entered through the S key.
        QTest::newRow("R") << int(Qt::Key_R) << "R" << discard;
        QTest::newRow("plus") << int(Qt::Key_Plus) << "+" << discard;
        QTest::newRow("space") << int(Qt::Key_Space) << " " << discard;
        QTest::newRow("comma") << int(Qt::Key_Comma) << "," << discard;
        // Decided by the text: the control character \x16 (Ctrl+V) is discarded even though the
        // key is V.
        QTest::newRow("ctrl+v") << int(Qt::Key_V) << "\x16" << discard;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, action);
        // The enums are compared as ints, so any mismatch prints plain numbers.
        QCOMPARE(int(ThresholdEntry::forKey(key, text)), action);
    }

    void alert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("alert");
        QTest::newRow("25") << "25" << false;
        // The rows put the alert boundary between 25 and 30; -10 and empty raise no alert.
        QTest::newRow("30") << "30" << true;
        // No response counts as an alert.
        QTest::newRow("sr") << "sr" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("-10") << "-10" << false;
    }
    void alert()
    {
        QFETCH(QString, text);
        QFETCH(bool, alert);
        QCOMPARE(ThresholdEntry::isAlert(text), alert);
    }
};

// Runs the tests under a QCoreApplication; the generated moc file is included for the Q_OBJECT
// class.
QTEST_GUILESS_MAIN(ThresholdEntryTest)
#include "ThresholdEntryTest.moc"
