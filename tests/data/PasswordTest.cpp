/*
 * Tests the password hashing helpers and the gate that asks for the coordinator or delete
 * password. The gate reads its stored hashes from a Session and its answers from ScriptedPrompts.
 * Each gate row queues the typed answers, runs PasswordGate::ask, then checks the result, the
 * messages shown in order, and that every queued answer was consumed. The last test covers stored
 * passwords that are not hashes, which the gate refuses without asking for anything.
 */
#include "core/Session.h"
#include "data/PasswordGate.h"
#include "data/PasswordHash.h"
#include "support/ScriptedPrompts.h"

#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

class PasswordTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hashAndVerify()
    {
        // Hashing, then checking the hash against the right text, a different case, an empty text,
        // an empty stored value and a plain-text stored value; verify itself is case-sensitive.
        const QString h = PasswordHash::hash(QStringLiteral("SENHA123"));
        QVERIFY(PasswordHash::isHash(h));
        QVERIFY(!h.contains(QStringLiteral("SENHA123")));
        QVERIFY(PasswordHash::verify(h, QStringLiteral("SENHA123")));
        QVERIFY(!PasswordHash::verify(h, QStringLiteral("senha123")));
        QVERIFY(!PasswordHash::verify(h, QString()));
        QVERIFY(!PasswordHash::verify(QString(), QString()));
        QVERIFY(!PasswordHash::verify(QStringLiteral("SENHA123"), QStringLiteral("SENHA123"))); // never plain text
        // Two hashes of the same text differ, so each hash carries its own salt and hashes can
        // only be compared through verify.
        QVERIFY(h != PasswordHash::hash(QStringLiteral("SENHA123")));                           // salted
    }

    // Each row gives the mode passed to ask, whether the session carries the release marker, the
    // answers typed in order, the expected return value and the messages expected in order.
    void gate_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("released");
        // A null QVariant answer stands for the user escaping the prompt; an empty QString is an
        // empty entry.
        QTest::addColumn<QVariantList>("typed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");
        const QString wrong = QStringLiteral("SENHA INCORRETA");
        const QString refused = QStringLiteral("AÇÃO NÃO AUTORIZADA!!!");
        QTest::newRow("coordinator right") << 0 << false << QVariantList{QStringLiteral("coord")} << 1 << QStringList();
        // " COORD " and "coord" both open a hash made from "COORD", so the gate trims and
        // upper-cases what is typed before verifying, unlike PasswordHash::verify itself.
        QTest::newRow("coordinator trimmed")
            << 0 << false << QVariantList{QStringLiteral(" COORD ")} << 1 << QStringList();
        QTest::newRow("wrong then right")
            << 0 << false << QVariantList{QStringLiteral("X"), QStringLiteral("COORD")} << 1 << QStringList{wrong};
        // An empty entry shows no message and the gate simply asks again, here consuming "COORD"
        // next.
        QTest::newRow("empty does nothing")
            << 0 << false << QVariantList{QString(), QStringLiteral("COORD")} << 1 << QStringList();
        // A wrong entry shows the wrong-password message; the escape that follows adds the refusal
        // message and ends with a different result.
        QTest::newRow("wrong then escape")
            << 0 << false << QVariantList{QStringLiteral("X"), QVariant()} << 2 << QStringList{wrong, refused};
        QTest::newRow("released accepts anything")
            << 0 << true << QVariantList{QStringLiteral("?")} << 1 << QStringList();
        QTest::newRow("delete right") << 1 << false << QVariantList{QStringLiteral("apagar")} << 1 << QStringList();
        // The release marker opened mode 0 with "?", yet with mode 1 the coordinator's password is
        // refused, so the release applies only to the coordinator mode.
        QTest::newRow("delete not the coordinator's")
            << 1 << true << QVariantList{QStringLiteral("COORD"), QVariant()} << 2 << QStringList{wrong, refused};
    }
    void gate()
    {
        QFETCH(int, mode);
        QFETCH(bool, released);
        QFETCH(QVariantList, typed);
        QFETCH(int, result);
        QFETCH(QStringList, messages);
        // Static, so each salted hash is computed once and shared by every data row instead of
        // once per row.
        static const QString coordinator = PasswordHash::hash(QStringLiteral("COORD"));
        static const QString deletion = PasswordHash::hash(QStringLiteral("APAGAR"));
        Session session;
        session.L_Coordenador = QStringLiteral("DR. FULANO");
        session.lblSenhaCoordenador = coordinator;
        session.lblSenha = deletion;
        if (released)
            session.lblSenhaLiberada = Session::kSenhaLiberadaMarker;
        ScriptedPrompts prompts;
        for (const QVariant& t : typed)
            prompts.answerNext(t);
        QCOMPARE(PasswordGate::ask(prompts, session, mode), result);
        QStringList shown;
        // Every prompt that is not a message must be the password prompt, so the gate shows
        // nothing else.
        for (const auto& a : prompts.asked())
            if (a.kind == QLatin1String("message"))
                shown << a.text;
            else
                QCOMPARE(a.title, QStringLiteral("Senha de acesso"));
        QCOMPARE(shown, messages);
        // No answer left over: the gate asked exactly as many times as the row lists answers.
        QCOMPARE(prompts.pendingAnswers(), 0);
    }

    // A stored password the earlier program wrote (not a hash) is not "no password": nothing
    // typed opens it, and the user is told that only the administrator can define it anew.
    void unverifiablePasswordRefusesEverything_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("coordinator") << int(PasswordGate::Coordinator) << PasswordGate::kLegacyCoordinatorPassword;
        QTest::newRow("delete") << int(PasswordGate::Delete) << PasswordGate::kLegacyDeletePassword;
    }
    void unverifiablePasswordRefusesEverything()
    {
        QFETCH(int, mode);
        QFETCH(QString, message);
        const QString legacy = QStringLiteral("5F4DCC3B5AA765D61D8327DEB882CF99");
        // A non-empty stored value that is not a hash is unverifiable; blank text and a real hash
        // are not.
        QVERIFY(PasswordGate::isUnverifiable(legacy));
        QVERIFY(!PasswordGate::isUnverifiable(QStringLiteral("  ")));
        QVERIFY(!PasswordGate::isUnverifiable(PasswordHash::hash(QStringLiteral("X"))));
        Session session;
        session.lblSenhaCoordenador = legacy;
        session.lblSenha = legacy;
        ScriptedPrompts prompts;
        // The queued answer is the stored value itself, so even typing it back must not open the
        // gate.
        prompts.answerNext(legacy);
        QCOMPARE(PasswordGate::ask(prompts, session, mode), int(PasswordGate::Refused));
        QCOMPARE(prompts.texts(), QStringList{message});
        QCOMPARE(prompts.pendingAnswers(), 1); // no password was asked
        // askCoordinator, given the stored value directly, refuses it the same way.
        QCOMPARE(PasswordGate::askCoordinator(prompts, QStringLiteral("DR. X"), legacy), int(PasswordGate::Refused));
    }
};

QTEST_GUILESS_MAIN(PasswordTest)
#include "PasswordTest.moc"
