/*
 * Describes each set the exam record reads and writes as a Provider: the select, the table, the
 * key field and, where new keys are drawn, the key generator. Column lists are assembled with
 * numbered(), so the counts of CB, Q, QUEST, ANATXT and ISHIDA columns are fixed here. The job's
 * exams and conducts are filtered by :TRABALHOID, the per-exam tables by :EMOID, and the
 * programmed lists by :FUNCAOID; these names must match the parameters that ExamRecord sets before
 * opening.
 */
#include "exam/ExamProviders.h"

#include <QStringList>

namespace quelvo {

// With width 0 there is no padding, so ("CB", 1, 3) gives "CB1, CB2, CB3"; ("Q", 1, 3, 2) gives
// "Q01, Q02, Q03". When from is greater than to, the loop never runs and the result is an empty
// string.
QString ExamProviders::numbered(const QString& prefix, int from, int to, int width)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << prefix + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return names.join(QStringLiteral(", "));
}

// ANATXT1 to ANATXT12 are placed between EDITA and EMO_APAGADO. The date-then-key order is the
// order that ExamRecord::examInPlace checks a saved row against.
Provider ExamProviders::exams()
{
    return Provider::keyed(
        QStringLiteral("EMO"),
        QStringLiteral("SELECT EMOID, TRABALHOID, DATA, TIPO, PRESSAO, PULSO, PESO, ALTURA, EDITA, %1, "
                       "EMO_APAGADO FROM EMO WHERE TRABALHOID = :TRABALHOID AND %2 ORDER BY DATA, EMOID")
            .arg(numbered(QStringLiteral("ANATXT"), 1, 12), kListed),
        QStringLiteral("EMOID"), QStringLiteral("SEQ_EMO_EMOID"));
}

Provider ExamProviders::results()
{
    // The LEFT JOIN keeps a result whose TIPOEXID has no catalogue row; EXAME and BOTAO then come
    // back null.
    Provider p = Provider::keyed(
        QStringLiteral("LAB2"),
        QStringLiteral("SELECT L.EXAMEID, L.EMOID, L.TIPOEXID, L.AVALIACAO, L.DATA, L.RESULTADO, L.CRONOLOGIA, "
                       "L.GRAVIDADE, L.ORIGEM, L.MATERIAL, E.EXAME, E.BOTAO FROM LAB2 L "
                       "LEFT JOIN EXAME E ON E.EXAMEID = L.TIPOEXID WHERE L.EMOID = :EMOID ORDER BY L.EXAMEID"),
        QStringLiteral("EXAMEID"), QStringLiteral("SEQ_EXLAB"));
    // EXAME and BOTAO come from the joined EXAME table, not from LAB2, so they are read-only here.
    p.readOnlyFields = {QStringLiteral("EXAME"), QStringLiteral("BOTAO")};
    return p;
}

Provider ExamProviders::prescriptions()
{
    return Provider::keyed(QStringLiteral("RECEITA"),
                           QStringLiteral("SELECT RECEITAID, EMOID, NOMEID, DOSE, APRESENTACAO, QUANTIDADE, MODO, OBS "
                                          "FROM RECEITA WHERE EMOID = :EMOID ORDER BY RECEITAID"),
                           QStringLiteral("RECEITAID"), QStringLiteral("SEQ_RECEITAID"));
}

QList<ExamProviders::OneRowDetail> ExamProviders::oneRowDetails()
{
    // The set names must match the names that ExamRecord looks up with nested(). Q1 to Q54 are
    // padded to two digits; Q55 to Q110 are not padded.
    QList<OneRowDetail> details = {
        {QStringLiteral("cdsCAT"), QStringLiteral("CAT"),
         QStringLiteral("HOSPITAL, DATAAC, HORAAC, REGIME, DURACAO, AFASTAMENTO, LESAO, DIAGNOSTICO, CIDID, OBS, "
                        "DATA, ACIDENTE")},
        {QStringLiteral("cdsRegCAT"), QStringLiteral("CATREG"), QStringLiteral("REGISTRO, DATAREG")},
        {QStringLiteral("cdsAvaliacao"), QStringLiteral("AVALIACAO"),
         QStringLiteral("AVALIACAO, RETORNO, DATARETORNO, CONDICAO, ") + numbered(QStringLiteral("CB"), 1, 19)},
        {QStringLiteral("cdsAvaliaTxt"), QStringLiteral("AVALIATEXTO"), QStringLiteral("TEXTO")},
        {QStringLiteral("cdsAdquiridas"), QStringLiteral("ADQUIRIDAS"), numbered(QStringLiteral("CB"), 1, 19)},
        {QStringLiteral("cdsAtestado"), QStringLiteral("ATESTADO"),
         QStringLiteral("HORA, TAFASTAMENTO, DAFASTINICIO, DAFASTFIM, DATA, TRABESC, OBS01, OBS02, OBS03")},
        {QStringLiteral("cdsQuestionario"), QStringLiteral("QUESTIONARIO"),
         numbered(QStringLiteral("Q"), 1, 54, 2) + QStringLiteral(", PROTEGE")},
        {QStringLiteral("cdsQuestionario2"), QStringLiteral("QUESTIONARIO2"),
         numbered(QStringLiteral("Q"), 55, 110) + QStringLiteral(", PROTEGE")},
    };
    // Six tables, QUEST1 to QUEST6, named cdsQ1 to cdsQ6, each with the columns QUEST1 to QUEST18.
    for (int i = 1; i <= 6; ++i)
        details.append({QStringLiteral("cdsQ%1").arg(i), QStringLiteral("QUEST%1").arg(i),
                        numbered(QStringLiteral("QUEST"), 1, 18)});
    details.append({QStringLiteral("cdsCondutas24"), QStringLiteral("CONDUTAS24"),
                    numbered(QStringLiteral("CB"), 35, 42) + QStringLiteral(", PROTEGE")});
    details.append(
        {QStringLiteral("cdsAcuidade"), QStringLiteral("ACUIDADE"),
         QStringLiteral("TIPO, AV_OD, AV_OE, AV_AMBOS, JAEGEROD, JAEGEROE, JAEGERBI, %1, SEMAFORO, MIOPIA, LENTES, "
                        "LAUDO, PROTEGE, PTERIGEOOD, PTERIGEOOE, CATARATAOD, CATARATAOE, CEGOOD, CEGOOE, DALTONISMO")
             .arg(numbered(QStringLiteral("ISHIDA"), 1, 10))});
    return details;
}

Provider ExamProviders::oneRow(const OneRowDetail& detail)
{
    // There is no generator: the row's key is the EMOID of its exam.
    return Provider::keyed(
        detail.table, QStringLiteral("SELECT EMOID, %1 FROM %2 WHERE EMOID = :EMOID").arg(detail.columns, detail.table),
        QStringLiteral("EMOID"));
}

Provider ExamProviders::conducts()
{
    // The columns run from CB1 to CB15 (kConducts).
    Provider p = Provider::keyed(QStringLiteral("CONDUTAS"),
                                 QStringLiteral("SELECT TRABALHOID, %1 FROM CONDUTAS WHERE TRABALHOID = :TRABALHOID")
                                     .arg(numbered(QStringLiteral("CB"), 1, kConducts)),
                                 QStringLiteral("TRABALHOID"));
    // A post of the conducts row is applied at once; if it is refused, the change is discarded
    // rather than kept pending.
    p.applyOnPost = ApplyOnPost::DiscardOnRefusal;
    return p;
}

Provider ExamProviders::programmedList(const QString& table, const QString& generator)
{
    // The key is named after the table, for example MP_EXAMEPER gives MP_EXAMEPERID, and rows are
    // ordered by that key.
    const QString key = table + QStringLiteral("ID");
    return Provider::keyed(
        table,
        QStringLiteral("SELECT %1, FUNCAOID, MATERIAL, EXAMEID FROM %2 WHERE FUNCAOID = :FUNCAOID ORDER BY %1")
            .arg(key, table),
        key, generator);
}

} // namespace quelvo
