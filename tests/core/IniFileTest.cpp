/*
 * Qt Test cases for IniFile, covering reading raw bytes, editing, saving and loading, and for
 * InstallationSettings, which is built on it. Reading rows feed bytes to fromBytes, then compare
 * find and the detected encoding. For UTF-8 input, the bytes must come back unchanged from toBytes
 * when nothing was edited. Other cases check setValue, save and load round trips, edits that keep
 * the other lines, refused values, owner-only saving, and random or cut-off input. The helpers
 * readAll and writeAll use QFile directly, so the checks on disk do not go through IniFile.
 */
#include "core/IniFile.h"
#include "core/InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvo;

namespace {

// A hash-like value full of $, =, + and / characters, used to check that pasted values are read
// and written literally.
const QString kArgon2 =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0$3q2+7wJ0aGlzIGlzIGEgaGFzaCwgbm90IGEgc2VjcmV0");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so a comparison fails instead of
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Succeeds only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QFileDevice::Permissions ownerOnly()
{
    // Files get no execute bits, unlike the owner-only folder flags in CoreTest.
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
}

} // namespace

class IniFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Files as other programs write them: Windows tools, editors, QSettings, pasted values.
    void readsValuesAsWritten_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("windows1252");
        // Named flags keep the rows readable; windows1252 is the encoding the reader should
        // detect.
        const bool utf8 = false;
        const bool cp1252 = true;
        // Commas and semicolons are part of the value, not separators or comments.
        QTest::newRow("comma") << QByteArray("[A]\r\nK=a,b,c\r\n") << "A"
                               << "K"
                               << "a,b,c" << utf8;
        QTest::newRow("semicolon") << QByteArray("[A]\r\nK=abc;def ;x\r\n") << "A"
                                   << "K"
                                   << "abc;def ;x" << utf8;
        // Backslashes are kept as written, not read as escapes.
        QTest::newRow("windows path")
            << QByteArray("[DATABASE]\r\nCAMINHO=192.168.0.1:C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB\r\n") << "DATABASE"
            << "CAMINHO"
            << "192.168.0.1:C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB" << utf8;
        QTest::newRow("pasted argon2 hash")
            << ("[ACESSO]\nSENHA_DELETAR_PADRAO=" + kArgon2.toLatin1() + "\n") << "ACESSO"
            << "SENHA_DELETAR_PADRAO" << kArgon2 << utf8;
        // Only the first = splits key from value.
        QTest::newRow("equals sign in value") << QByteArray("[A]\nK=a=b==\n") << "A"
                                              << "K"
                                              << "a=b==" << utf8;
        // Section and key lookups ignore case.
        QTest::newRow("other case") << QByteArray("[database]\ncaminho=/x/Q.FDB\n") << "DATABASE"
                                    << "CAMINHO"
                                    << "/x/Q.FDB" << utf8;
        // Blanks around key and value are trimmed, then one enclosing pair of double quotes is
        // removed, keeping the blanks inside.
        QTest::newRow("blanks and quotes") << QByteArray("[A]\n  K =  \" a; b \"  \n") << "A"
                                           << "K"
                                           << " a; b " << utf8;
        // A quote without a closing partner is kept.
        QTest::newRow("one quote kept") << QByteArray("[A]\nK=\"abc\n") << "A"
                                        << "K"
                                        << "\"abc" << utf8;
        // Lines starting with ; or # are skipped even when they look like keys.
        QTest::newRow("comments skipped") << QByteArray("[A]\n; K=x\n# K=y\nK=z\n") << "A"
                                          << "K"
                                          << "z" << utf8;
        // When a section repeats, the first value found wins.
        QTest::newRow("first of repeated keys") << QByteArray("[A]\nK=1\n[B]\nK=2\n[A]\nK=3\n") << "A"
                                                << "K"
                                                << "1" << utf8;
        // Keys before any header belong to the section with an empty name.
        QTest::newRow("before any section") << QByteArray("K=top\n[A]\nK=a\n") << ""
                                            << "K"
                                            << "top" << utf8;
        QTest::newRow("utf-8") << QByteArray(
                                      "[DATABASE]\r\nCAMINHO=/home/\xC3\x81LVARO/Concei\xC3\xA7\xC3\xA3o.FDB\r\n")
                               << "DATABASE"
                               << "CAMINHO" << QStringLiteral("/home/ÁLVARO/Conceição.FDB") << utf8;
        // The byte order mark is skipped for reading but kept, since toBytes must return the same
        // bytes.
        QTest::newRow("utf-8 with byte order mark") << QByteArray("\xEF\xBB\xBF[A]\nK=S\xC3\xA3o Paulo\n") << "A"
                                                    << "K" << QStringLiteral("São Paulo") << utf8;
        // Bytes that are not valid UTF-8 make the reader fall back to Windows-1252.
        QTest::newRow("windows-1252") << QByteArray("[DATABASE]\r\nCAMINHO=/home/\xC1LVARO/Concei\xE7\xE3o.FDB\r\n")
                                      << "DATABASE"
                                      << "CAMINHO" << QStringLiteral("/home/ÁLVARO/Conceição.FDB") << cp1252;
        // Bytes in the range Windows-1252 uses for extra punctuation map to those characters, not
        // to control codes.
        QTest::newRow("windows-1252 specials") << QByteArray("[A]\nK=\x80 10 \x96 \x93x\x94\n") << "A"
                                               << "K" << QStringLiteral("€ 10 – “x”") << cp1252;
        // A last line without a line end is still read.
        QTest::newRow("no line end at the end") << QByteArray("[A]\nK=last") << "A"
                                                << "K"
                                                << "last" << utf8;
    }
    void readsValuesAsWritten()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(bool, windows1252);
        const IniFile ini = IniFile::fromBytes(file);
        QCOMPARE(ini.find(section, key), std::optional<QString>(expected));
        QCOMPARE(ini.encoding(), windows1252 ? IniFile::Encoding::Windows1252 : IniFile::Encoding::Utf8);
        // A missing key gives an empty optional from find, and the fallback from value.
        QVERIFY(!ini.find(section, QStringLiteral("NAO_EXISTE")));
        QCOMPARE(ini.value(QStringLiteral("NAO_EXISTE"), key, QStringLiteral("padrão")), QStringLiteral("padrão"));
        // What is not changed is written back as it was read (UTF-8 files byte for byte).
        if (!windows1252)
            QCOMPARE(ini.toBytes(), file);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        // Values that could be mistaken for separators, escapes, quotes or a header must come back
        // identical after save and load.
        QTest::newRow("comma and semicolon") << QStringLiteral("a,b;c");
        QTest::newRow("backslashes") << QStringLiteral("C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB");
        QTest::newRow("argon2 hash") << kArgon2;
        QTest::newRow("accents") << QStringLiteral("/home/João/Conceição/Ç");
        // Blanks at the ends must survive even though the reader trims blanks outside quotes.
        QTest::newRow("blanks at the ends") << QStringLiteral("  senha com brancos ");
        // Its own quotes must survive, although the reader strips one enclosing pair.
        QTest::newRow("enclosed in quotes") << QStringLiteral("\"citado\"");
        QTest::newRow("one quote") << QStringLiteral("'");
        // Empty must come back as a present key, not a missing one.
        QTest::newRow("empty") << QString();
        QTest::newRow("looks like a section") << QStringLiteral("[X]");
        QTest::newRow("base64") << QStringLiteral("q83v/+7d3MzLq6qZiIh3ZmZVRDMiEQA=");
    }
    void roundTrip()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quelvo.ini"));
        IniFile ini;
        QVERIFY(ini.setValue(QStringLiteral("DATABASE"), QStringLiteral("CAMINHO"), QStringLiteral("/x/Q.FDB")));
        QVERIFY(ini.setValue(QStringLiteral("SEGURANCA"), QStringLiteral("CHAVESMTP"), value));
        QVERIFY(ini.save(path));
        const Result<IniFile> loaded = IniFile::load(path);
        QVERIFY(loaded);
        QCOMPARE(loaded.value().find(QStringLiteral("SEGURANCA"), QStringLiteral("CHAVESMTP")),
                 std::optional<QString>(value));
        QCOMPARE(loaded.value().value(QStringLiteral("DATABASE"), QStringLiteral("CAMINHO")),
                 QStringLiteral("/x/Q.FDB"));
        // sections lists sections in the order they were first created.
        QCOMPARE(loaded.value().sections(), QStringList({QStringLiteral("DATABASE"), QStringLiteral("SEGURANCA")}));
    }

    // A file kept by hand: changing one key touches that line only; a new key goes at the end
    // of its section, a new section at the end of the file, with the file's own line endings.
    void editingKeepsTheOtherLines()
    {
        // A hand-kept file with a comment, mixed-case names, spaces around =, and a blank line.
        const QByteArray original = "; Configuração da estação\n"
                                    "[Database]\n"
                                    "Caminho = /dados/QUELVOMAX.FDB\n"
                                    "usuario=SYSDBA\n"
                                    "\n"
                                    "[Outra]\n"
                                    "X=1,2;3\n";
        IniFile ini = IniFile::fromBytes(original);
        QVERIFY(ini.setValue(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD"), QStringLiteral("s;e\\n")));
        QVERIFY(ini.setValue(QStringLiteral("DATABASE"), QStringLiteral("CAMINHO"), QStringLiteral("/novo/Q.FDB")));
        QVERIFY(ini.setValue(QStringLiteral("SEGURANCA"), QStringLiteral("CHAVESMTP"), QStringLiteral("k==")));
        // Only the changed line is rewritten, keeping the key's spelling. The new key goes after
        // the section's last key, before the blank line. The backslash and n in the value stay
        // literal.
        QCOMPARE(ini.toBytes(), QByteArray("; Configuração da estação\n"
                                           "[Database]\n"
                                           "Caminho=/novo/Q.FDB\n"
                                           "usuario=SYSDBA\n"
                                           "PASSWORD=s;e\\n\n"
                                           "\n"
                                           "[Outra]\n"
                                           "X=1,2;3\n"
                                           "[SEGURANCA]\n"
                                           "CHAVESMTP=k==\n"));
        // keys accepts any case of the section name and returns the keys as spelled in the file,
        // in file order.
        QCOMPARE(ini.keys(QStringLiteral("database")),
                 QStringList({QStringLiteral("Caminho"), QStringLiteral("usuario"), QStringLiteral("PASSWORD")}));
        QVERIFY(ini.remove(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD")));
        // remove reports true only when a key was actually removed, so a second call gives false.
        QVERIFY(!ini.remove(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD")));
        QVERIFY(!ini.contains(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD")));
    }

    void refusesWhatALineCannotHold_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each row holds something one line cannot carry: a line break would start a new line, and
        // an = in the key would split it differently.
        QTest::newRow("line break in value") << "A"
                                             << "K"
                                             << "um\ndois";
        QTest::newRow("carriage return in value") << "A"
                                                  << "K"
                                                  << "um\rdois";
        QTest::newRow("equals in key") << "A"
                                       << "K=1"
                                       << "x";
        // An empty key is refused as well.
        QTest::newRow("empty key") << "A"
                                   << ""
                                   << "x";
        // A ] would end the section header early.
        QTest::newRow("bracket in section") << "A]"
                                            << "K"
                                            << "x";
    }
    void refusesWhatALineCannotHold()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        IniFile ini = IniFile::fromBytes("[A]\nK=antes\n");
        QVERIFY(!ini.setValue(section, key, value));
        // A refused call leaves the file bytes untouched.
        QCOMPARE(ini.toBytes(), QByteArray("[A]\nK=antes\n"));
    }

    // Saved through a temporary file that is created for its owner only, then renamed.
    void savedForItsOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Instalacao.ini"));
        QVERIFY(writeAll(path, "[FIREBIRD]\nSYSDBA_PASSWORD=velha\n"));
        // The file starts readable by group and others, so the save must narrow it.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        Result<IniFile> ini = IniFile::load(path);
        QVERIFY(ini);
        QVERIFY(ini.value().setValue(QStringLiteral("FIREBIRD"), QStringLiteral("SYSDBA_PASSWORD"),
                                     QStringLiteral("nova")));
        QVERIFY(ini.value().save(path));
        // Whatever the old permissions, the saved file is the owner's only.
        QCOMPARE(QFile::permissions(path), ownerOnly());
        QCOMPARE(readAll(path), QByteArray("[FIREBIRD]\nSYSDBA_PASSWORD=nova\n"));
        // The listing includes hidden files, so any temporary file left behind would show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Instalacao.ini")});

        const QString fresh = dir.filePath(QStringLiteral("Novo.ini"));
        // A file that did not exist before is also created for its owner only.
        QVERIFY(IniFile().save(fresh));
        QCOMPARE(QFile::permissions(fresh), ownerOnly());

        const Status missingFolder = IniFile().save(dir.filePath(QStringLiteral("nao/existe/Quelvo.ini")));
        QVERIFY(!missingFolder);
        QVERIFY(missingFolder.error().message.contains(QStringLiteral("Não foi possível gravar")));
        // A failed save creates none of the missing folders.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nao"))));

        const Result<IniFile> missing = IniFile::load(dir.filePath(QStringLiteral("Nada.ini")));
        QVERIFY(!missing);
        // A missing file gives the kMissingFile error, which loadOrEmpty turns into an empty
        // IniFile.
        QCOMPARE(missing.error().code, IniFile::kMissingFile);
        QVERIFY(IniFile::loadOrEmpty(dir.filePath(QStringLiteral("Nada.ini"))).value().isEmpty());
    }

    // Instalacao.ini keeps a pasted hash whole, and an environment variable still wins.
    void installationSettingsReadLiterally()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Instalacao.ini"));
        // CRLF line endings, and a password holding a comma, semicolon and backslash, which must
        // all be read literally.
        QVERIFY(writeAll(path, "[ACESSO]\r\nSENHA_DELETAR_PADRAO=" + kArgon2.toLatin1() +
                                   "\r\nADMIN_EMAIL=adm@clinica.com.br\r\n[FIREBIRD]\r\nSYSDBA_PASSWORD=a,b;c\\d\r\n"));
        InstallationSettings settings(path);
        // With the variable unset, the password comes from the file.
        qunsetenv("QUELVO_SYSDBA_PASSWORD");
        QCOMPARE(settings.value(QStringLiteral("ACESSO/SENHA_DELETAR_PADRAO"), QString()), kArgon2);
        QCOMPARE(settings.sysdbaPassword(), QStringLiteral("a,b;c\\d"));
        // The file has no AUDITORIA section, so the default "12" is returned.
        QCOMPARE(settings.logRetentionMonths(), QStringLiteral("12"));
        // The environment variable overrides the value in the file.
        qputenv("QUELVO_SYSDBA_PASSWORD", "do-ambiente");
        QCOMPARE(settings.sysdbaPassword(), QStringLiteral("do-ambiente"));
        qunsetenv("QUELVO_SYSDBA_PASSWORD");

        // setValue takes a "SECTION/KEY" path and writes the change to the file.
        QVERIFY(settings.setValue(QStringLiteral("AUDITORIA/MESES_RETENCAO"), QStringLiteral("24")));
        QCOMPARE(settings.logRetentionMonths(), QStringLiteral("24"));
        QCOMPARE(settings.adminEmail(), QStringLiteral("adm@clinica.com.br"));
        // Writing through the settings also leaves the file owner-only.
        QCOMPARE(QFile::permissions(path), ownerOnly());
    }

    // Damaged files: random bytes, and a good file cut anywhere, never crash the reader, and
    // what it reads survives a write and a second read.
    void damagedFilesNeverCrash()
    {
        // A valid file with a byte order mark, CRLF, a quoted value and the hash, so that its
        // prefixes cut through each of these.
        const QByteArray good = "\xEF\xBB\xBF[DATABASE]\r\nCAMINHO=/home/\xC3\x81/Q.FDB\r\nUSUARIO=SYSDBA\r\n"
                                "PASSWORD=\"a b\"\r\n[SEGURANCA]\r\nCHAVESMTP=" +
                                kArgon2.toLatin1() + "\r\n";
        QList<QByteArray> inputs;
        // Every prefix, from empty to whole, so the reader meets a file cut at any byte.
        for (qsizetype cut = 0; cut <= good.size(); ++cut)
            inputs << good.left(cut);
        // A fixed seed makes the random inputs the same on every run.
        QRandomGenerator random(20240611);
        for (int i = 0; i < 400; ++i) {
            // Each random input is 0 to 299 bytes long.
            QByteArray bytes(random.bounded(0, 300), Qt::Uninitialized);
            for (char& c : bytes)
                c = static_cast<char>(random.bounded(0, 256));
            // Some structure now and then, so that sections and keys are met too.
            if (i % 3 == 0)
                bytes.replace(static_cast<char>(random.bounded(0, 256)), "\n[S]\nK=");
            inputs << bytes;
        }
        for (const QByteArray& bytes : inputs) {
            const IniFile first = IniFile::fromBytes(bytes);
            // Writing what was read and reading it again must give the same sections, and the same
            // value for every key.
            const IniFile second = IniFile::fromBytes(first.toBytes());
            QCOMPARE(second.sections(), first.sections());
            // Appending an empty name also checks keys that come before any section.
            const QStringList sections = first.sections() << QString();
            for (const QString& section : sections)
                for (const QString& key : first.keys(section))
                    QCOMPARE(second.find(section, key), first.find(section, key));
        }
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "IniFileTest.moc"
