/*
 * Builds the Provider of each data set of the audiometry module: a keyed select, its table and key
 * column, and for some sets the fields never written back. Column lists come from withEars and are
 * cached in function-local statics, so every caller shares one list. Every detail set is keyed by
 * AUDIOID and its select follows one pattern. openingSelects gathers all the selects in the order
 * the module runs them when it opens.
 */
#include "audiometry/AudioProviders.h"

namespace quelvo {

namespace {

// Every right-ear column precedes every left-ear one. For example, {AEREA1, AEREA2} gives AEREA1D,
// AEREA2D, AEREA1E, AEREA2E, so an index below half the list is a D column.
QStringList withEars(const QStringList& frequencies)
{
    QStringList out;
    for (const char* ear : {"D", "E"})
        for (const QString& f : frequencies)
            out << f + QLatin1String(ear);
    return out;
}

QString joined(const QStringList& columns)
{
    return columns.join(QStringLiteral(", "));
}

// Columns that the job reference and the personal reference both select besides thresholds and
// date. The job select gets EXAMINADORID through this list, which is why jobReference can mark it
// read-only.
const QStringList kReferenceShared = {
    QStringLiteral("AVALIACAOD"), QStringLiteral("ORIGEMD"),    QStringLiteral("AGRAVOD"),
    QStringLiteral("LAUDO"),      QStringLiteral("AVALIACAOE"), QStringLiteral("ORIGEME"),
    QStringLiteral("AGRAVOE"),    QStringLiteral("PROTEGE"),    QStringLiteral("EXAMINADORID")};

} // namespace

const QStringList& AudioProviders::airColumns()
{
    // Sixteen columns, eight per ear, in the order the report's air array is read: indices 0 to 7
    // are the D columns and 8 to 15 the E columns.
    static const QStringList columns = withEars(
        {QStringLiteral("AEREA025"), QStringLiteral("AEREA050"), QStringLiteral("AEREA1"), QStringLiteral("AEREA2"),
         QStringLiteral("AEREA3"), QStringLiteral("AEREA4"), QStringLiteral("AEREA6"), QStringLiteral("AEREA8")});
    return columns;
}

const QStringList& AudioProviders::boneColumns()
{
    // Ten columns with no 250 Hz entry, so MASCARA, which selects air plus these, has no masking
    // column for 250 Hz bone.
    static const QStringList columns =
        withEars({QStringLiteral("OSSEA050"), QStringLiteral("OSSEA1"), QStringLiteral("OSSEA2"),
                  QStringLiteral("OSSEA3"), QStringLiteral("OSSEA4")});
    return columns;
}

const QStringList& AudioProviders::referenceBoneColumns()
{
    // Twelve columns. The audiometry select uses this list rather than boneColumns, so it also
    // reads both 250 Hz bone columns.
    static const QStringList columns =
        withEars({QStringLiteral("OSSEA025"), QStringLiteral("OSSEA050"), QStringLiteral("OSSEA1"),
                  QStringLiteral("OSSEA2"), QStringLiteral("OSSEA3"), QStringLiteral("OSSEA4")});
    return columns;
}

Provider AudioProviders::audiometry()
{
    // The .arg fills %1 with the air list and %2 with the twelve bone columns. The caller binds
    // :EMOID.
    Provider p = Provider::keyed(
        QStringLiteral("AUDIO"),
        QStringLiteral("SELECT AUDIOID, EMOID, DATA, %1, %2, AVALIACAO, EXAMINADORID, CALIBRACAO, REPOUSO FROM AUDIO "
                       "WHERE EMOID = :EMOID")
            .arg(joined(airColumns()), joined(referenceBoneColumns())),
        QStringLiteral("AUDIOID"));
    // The calibration date of a test is kept as it was recorded; this module never writes it.
    p.readOnlyFields = {QStringLiteral("CALIBRACAO")};
    return p;
}

const QList<AudioProviders::Detail>& AudioProviders::details()
{
    // One entry per nested set, in the order openingSelects runs them. Each column list leaves out
    // AUDIOID, which detail() puts first in the select.
    static const QList<Detail> list = {
        {QStringLiteral("cdsLaudo"),
         QStringLiteral("AUDIOLAUDO"),
         {QStringLiteral("AVALIACAOD"), QStringLiteral("AVALIACAOE"), QStringLiteral("ORIGEMD"),
          QStringLiteral("ORIGEME"), QStringLiteral("AGRAVOD"), QStringLiteral("AGRAVOE"), QStringLiteral("LAUDO"),
          QStringLiteral("PROTEGE")}},
        {QStringLiteral("cdsLaudoTxt"), QStringLiteral("AUDIOLAUDO2"), {QStringLiteral("LAUDO")}},
        {QStringLiteral("cdsMasc"), QStringLiteral("MASCARA"), airColumns() + boneColumns()},
        {QStringLiteral("cdsSRT"),
         QStringLiteral("AUDIOSRT"),
         {QStringLiteral("SRTDDB"), QStringLiteral("SRTDMASC"), QStringLiteral("SRTEDB"), QStringLiteral("SRTEMASC")}},
        {QStringLiteral("cdsLogo"),
         QStringLiteral("AUDIOLOGO"),
         {QStringLiteral("MONODPERC"), QStringLiteral("MONODDB"), QStringLiteral("MONODMASC"),
          QStringLiteral("MONOEPERC"), QStringLiteral("MONOEDB"), QStringLiteral("MONOEMASC"),
          QStringLiteral("DISDPERC"), QStringLiteral("DISDDB"), QStringLiteral("DISDMASC"), QStringLiteral("DISEPERC"),
          QStringLiteral("DISEDB"), QStringLiteral("DISEMASC")}},
    };
    return list;
}

Provider AudioProviders::detail(const Detail& detail)
{
    // The table name serves both as the Provider's table and in FROM. The :AUDIOID parameter ties
    // each detail row to its audiometry.
    return Provider::keyed(
        detail.table,
        QStringLiteral("SELECT AUDIOID, %1 FROM %2 WHERE AUDIOID = :AUDIOID").arg(joined(detail.columns), detail.table),
        QStringLiteral("AUDIOID"));
}

Provider AudioProviders::jobReference()
{
    // The three placeholders are filled in order: air columns, the twelve bone columns, then the
    // shared list.
    Provider p = Provider::keyed(
        QStringLiteral("AUDIOREF"),
        QStringLiteral("SELECT TRABALHOID, DATA, %1, %2, %3, CALIBRACAO FROM AUDIOREF WHERE TRABALHOID = :TRABALHOID")
            .arg(joined(airColumns()), joined(referenceBoneColumns()), joined(kReferenceShared)),
        QStringLiteral("TRABALHOID"));
    // Who ran the reference test and the calibration are kept as recorded.
    p.readOnlyFields = {QStringLiteral("EXAMINADORID"), QStringLiteral("CALIBRACAO")};
    return p;
}

Provider AudioProviders::personalReference()
{
    // The worker's key is found through TRABALHO in a subselect, so the caller binds :TRABALHOID
    // just as for jobReference. No field is marked read-only here, although EXAMINADORID is
    // selected as well.
    return Provider::keyed(QStringLiteral("AUDIOREFPESSOAL"),
                           QStringLiteral("SELECT NOMEID, DATA, %1, %2, %3 FROM AUDIOREFPESSOAL "
                                          "WHERE NOMEID = (SELECT NOMEID FROM TRABALHO WHERE TRABALHOID = :TRABALHOID)")
                               .arg(joined(airColumns()), joined(referenceBoneColumns()), joined(kReferenceShared)),
                           QStringLiteral("NOMEID"));
}

Provider AudioProviders::audiometers()
{
    // Sorted by make with the WIN_PTBR collation, then by key, so two audiometers of one make keep
    // a stable order. examiners sorts the same way by name.
    return Provider::keyed(QStringLiteral("AUDIOMETRO"),
                           QStringLiteral("SELECT AUDIOMETROID, MARCA, CALIBRACAO, CBIOLOGICA, CODIGO FROM AUDIOMETRO "
                                          "ORDER BY MARCA COLLATE WIN_PTBR, AUDIOMETROID"),
                           QStringLiteral("AUDIOMETROID"));
}

Provider AudioProviders::examiners()
{
    return Provider::keyed(QStringLiteral("EXAMINADOR"),
                           QStringLiteral("SELECT EXAMINADORID, EXAMINADOR, CRM FROM EXAMINADOR "
                                          "ORDER BY EXAMINADOR COLLATE WIN_PTBR, EXAMINADORID"),
                           QStringLiteral("EXAMINADORID"));
}

QStringList AudioProviders::openingSelects()
{
    // Lookup sets come first, then the audiometry, the details in details() order, then both
    // references. Each Provider is built afresh only to take its selectSql.
    QStringList selects{audiometers().selectSql, examiners().selectSql, audiometry().selectSql};
    for (const Detail& d : details())
        selects << detail(d).selectSql;
    selects << jobReference().selectSql << personalReference().selectSql;
    return selects;
}

} // namespace quelvo
